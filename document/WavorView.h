// document/WavorView.h — CWavorView, the view of an audio window. For now it shows, for the
// source and for the destination, the file name and the format text, and keeps the view state
// the document's commands read and set (active pane, spectrogram switch, single-file flag, the
// destination name). The waveform and spectrogram panes, scrolling, zooming, the play cursor and
// mouse editing extend this class; until then the pane figures the update rules read are those
// of an empty pane (no selection, no markers). GUI thread only.
#pragma once
#include "platform/ui/UiView.h"

#include <QString>

#include <cstdint>

class CWavorDoc;
class QLabel;

class CWavorView : public UiView {
public:
    explicit CWavorView(CWavorDoc* document, QWidget* parent = nullptr);

    CWavorDoc* GetDocument() const;

    // Copy of the document's single-file flag taken at the initial update.
    bool IsSingleFileMode() const { return m_bSingleFile; }
    // Spectrogram mode: the destination pane shows the spectrogram of the source.
    bool IsSpectrogramMode() const { return m_bSpectrogram; }
    void SetSpectrogramMode(bool on);
    // Which pane edits go to: the source pane (true) or the destination pane.
    bool IsSourcePaneActive() const { return m_bSourceActive; }
    void SetSourcePaneActive(bool source) { m_bSourceActive = source; }
    // The destination label's name (the view's own copy of the document's destination).
    void SetDestFileName(const QString& name);
    QString GetDestFileName() const { return m_strDestFile; }

    // The active pane's figures, bytes: selection, length, marker count.
    struct PaneState {
        uint32_t selStart = 0, selEnd = 0, length = 0;
        int markerCount = 0;
    };
    virtual PaneState ActivePaneState() const { return {}; }

    // Stops the transport when this view's playback runs.
    void StopPlayback();

    // The text shown for one file: its name, then its format ("44100 Hz, 16 bit, Stereo, Linear
    // PCM, 00:01.5000"); "No destination file" for an empty name; the name alone when the file
    // cannot be read.
    static QString DescribeFile(const QString& path);

    // UiView
    void OnInitialUpdate() override;
    void OnUpdate(UiView* sender, qintptr hint) override;

private:
    void RefreshLabels();

    QLabel* m_sourceLabel;
    QLabel* m_destLabel;
    QString m_strDestFile;
    bool m_bSingleFile = false;
    bool m_bSpectrogram = false;
    bool m_bSourceActive = true;
};

// The view of the active audio window, or null.
CWavorView* GetActiveWaveView();
