// document/WavorView.h — CWavorView, the view of an audio window: the source pane on top and the
// destination pane below it (CWaveDisp models with their widgets, CWavePane), their file names
// and format texts. It keeps the two panes' visible ranges in step, follows playback with the
// play cursor (timer 1217, started by the transport), draws again when a display or spectrogram
// setting it draws with changes, and handles the view's own commands. The document's commands
// act on the active pane through the operations below. Its parts: the three layouts and the name
// labels (CWaveViewLayout), mouse editing (CWaveViewMouse) and printing (CWaveViewPrint). GUI
// thread only.
#pragma once
#include "WaveDisp.h"
#include "WavePane.h"

#include "engine/SettingKeys.h"
#include "engine/TransportServices.h"
#include "platform/profile/SettingWatch.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/UiView.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>

class CWavorDoc;
class CWaveViewLayout;
class CWaveViewMouse;
class CWaveViewPrint;
class QMenu;
class QMouseEvent;

class CWavorView : public UiView, public MessageTarget, public CTransportOwner {
public:
    // Control ids of the view's widgets (object names "ctl<id>").
    // clang-format off
    static constexpr CWavePane::ControlIds kSourceIds{1021, 1044, 1042, 1420, 1032};
    static constexpr CWavePane::ControlIds kDestIds  {1022, 1045, 1043, 1047, 1034};
    // clang-format on

    explicit CWavorView(CWavorDoc* document, QWidget* parent = nullptr);
    ~CWavorView() override;

    CWavorDoc* GetDocument() const;

    // The panes.
    CWaveDisp& SourcePane() { return m_source; }
    CWaveDisp& DestPane() { return m_dest; }
    CWaveDisp& ActivePane() { return m_bSourceActive ? m_source : m_dest; }
    const CWaveDisp& ActivePane() const { return m_bSourceActive ? m_source : m_dest; }
    CWavePane& SourceWidgets() const { return *m_sourcePane; }
    CWavePane& DestWidgets() const { return *m_destPane; }

    // Copy of the document's single-file flag taken at the initial update.
    bool IsSingleFileMode() const { return m_bSingleFile; }
    // Spectrogram mode: the destination pane (single file: the source pane) shows the
    // spectrogram of the source.
    bool IsSpectrogramMode() const { return m_bSpectrogram; }
    void SetSpectrogramMode(bool on) { ShowSpectrogram(on); }
    void ShowSpectrogram(bool on);
    // Which pane edits go to: the source pane (true) or the destination pane.
    bool IsSourcePaneActive() const { return m_bSourceActive; }
    void SetSourcePaneActive(bool source);
    // The file names shown above the panes, from the document (its recording, its destination).
    void RefreshNames();

    // The active pane's figures, bytes: selection, length, marker count.
    struct PaneState {
        uint32_t selStart = 0, selEnd = 0, length = 0;
        int markerCount = 0;
    };
    virtual PaneState ActivePaneState() const;

    // Operations the document and the main frame call on the active view.
    void StopPlayback();
    void SetMinMousePixels(int pixels);  // 2..50, anything else 5
    int GetMinMousePixels() const { return m_nMinMousePixels; }
    void ZoomIn(int factor);  // 0: to the selection; 2: twice the magnification
    void ZoomOut(int mode);   // 0: previous view; 2: half the magnification; -1: whole file
    void RewindView();
    void FastForwardView();
    void ReloadActivePane();
    // Every pane showing that file (source, destination or both) reloads it the same way; true
    // when one did.
    bool ReloadPanesShowing(const QString& path);
    // Both panes draw again with the processed channels as they are now (g_bLeftOnly,
    // g_bRightOnly): the channel left out shows greyed.
    void ShowChannelSwitches();
    void SnapToZeroCrossing();
    void PlayRange(int milliseconds);
    void PlayFromHere(uint32_t position);
    bool IsPencilMode() const { return m_bPencilMode; }
    // The last right-button release over a pane: the point in that pane's display area and
    // the data position under it (the context menu's marker and play commands use it).
    QPoint LastRightClickPoint() const { return m_lastRightClick; }
    uint32_t LastRightClickPosition() const { return m_nLastRightClick; }
    // The context menu (made at first use); its items' states are refreshed before it shows.
    QMenu* ContextMenu();
    void UpdateContextMenu();
    // The program's "LockMarkers" setting: every audio window's markers.
    bool AreMarkersLocked() const { return settings::kLockMarkers.Read(); }
    void SetMarkersLocked(bool locked) { settings::kLockMarkers.Write(locked); }
    // The parts: mouse editing on the panes, the layouts and printing.
    CWaveViewMouse& Mouse() { return *m_mouse; }
    CWaveViewLayout& Layout() { return *m_layout; }
    CWaveViewPrint& Print() { return *m_print; }

    // Range synchronisation: whether the other pane follows a pane that moved.
    struct SyncInputs {
        bool syncHScroll = true;   // "SyncHScroll"
        bool syncMode = true;      // the document's SYNCMODE
        bool hasDest = false;      // a destination name is set
        bool spectrogram = false;  // the spectrogram is shown
    };
    static bool OtherPaneFollows(const SyncInputs& in, bool sourceMoved, bool zoom);
    // The range of the other pane: the moved one's scaled by other / moved channels.
    static void ScaleRange(uint32_t start, uint32_t end, int movedChannels, int otherChannels,
                           uint32_t& outStart, uint32_t& outEnd);

    // The "Wavor" settings a pane shows with: colours, time format and axis, font size,
    // amplitude labels; and the spectrogram options.
    static void ApplyDisplaySettings(CWaveDisp& pane);
    static void ApplySpectrogramSettings(CWaveDisp& pane);
    // "MinMousePixels" into the view.
    void ReadMouseSettings();
    // The view watches the settings it draws with: after any of them changes, whoever changed it
    // (Preferences, a command, another window, a worker thread), the view applies them to both
    // panes and draws once, when the event loop next runs. A spectrogram setting also marks the
    // spectrogram for computing again; a display setting leaves the computed one as it is.
    void OnDisplaySettingsChanged();
    void OnSpectrogramSettingsChanged();

    // Play-cursor timer (Wm::kTimer).
    void OnTimer(unsigned id);

    // UiView
    // A filter run locks the view's commands that would touch its files out.
    bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui) override;
    void OnInitialUpdate() override;
    void OnUpdate(UiView* sender, qintptr hint) override;
    // On activation the windows that follow the active recording hear of it, and a view that
    // shows one channel only is redrawn at once.
    void OnActivateView(bool activate, UiView* activated, UiView* deactivated) override;

    // CTransportOwner
    void StartCursorTimer(int timerId, int periodMs) override;
    void OnEndOfPlay() override;
    void OnTransportCommand(int commandId) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // right button on the panes

private:
    void RegisterCommands();
    void WatchSettings();
    CWaveDisp& SpectrogramPane() { return m_bSingleFile ? m_source : m_dest; }
    // The skin's tile as the background, or the standard colours when the user chose those.
    void ApplySkinBackground(bool defaultColors);
    void AttachDestination();
    QString DestFileName() const;  // the document's destination; empty without a document
    void SyncOtherPane(bool sourceMoved, bool zoom);
    SyncInputs CurrentSyncInputs() const;
    void OnRebuildPeakFile();
    void OnLockMarkers();
    bool StopIfPlaying();           // stops playback in states 101, 102, 248; true when it did
    void ReleaseTransportBuffer();  // when the transport still holds a buffer of this window
    void OnRightButtonUp(CWaveDisplayArea* area, const QPoint& point);
    void OnRightButtonDoubleClick();
    bool OnLeftMouse(CWaveDisplayArea* area, const QMouseEvent& mouse);

    CWaveDisp m_source;
    CWaveDisp m_dest;
    std::unique_ptr<CWavePane> m_sourcePane;
    std::unique_ptr<CWavePane> m_destPane;
    std::unique_ptr<CWaveViewLayout> m_layout;

    bool m_bSingleFile = false;
    bool m_bSpectrogram = false;
    bool m_bSourceActive = true;
    bool m_bPencilMode = false;
    bool m_bShowSourcePeak = true;
    bool m_bShowDestPeak = true;
    int m_nMinMousePixels = 5;
    QPoint m_lastRightClick;
    uint32_t m_nLastRightClick = 0;
    QMenu* m_contextMenu = nullptr;  // child of the view
    std::unique_ptr<CWaveViewMouse> m_mouse;
    std::unique_ptr<CWaveViewPrint> m_print;
    std::unique_ptr<SettingWatch> m_displayWatch;      // ended first by the destructor
    std::unique_ptr<SettingWatch> m_spectrogramWatch;  // ended first by the destructor
};

// The view of the active audio window, or null.
CWavorView* GetActiveWaveView();
