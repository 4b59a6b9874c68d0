// document/WaveViewLayout.h — where the wave view (CWavorView) places its two panes' widgets
// (CWavePane), in one of three layouts computed from the view's size: normal (each pane below
// its caption, file name and format text), clean display (the two panes alone, one above the
// other) and single file (the source pane alone). It owns the captions and the name labels,
// children of the view, and writes the names' texts. GUI thread only.
#pragma once
#include <QString>

class CWavorView;
class QLabel;

class CWaveViewLayout {
public:
    // Control ids of the captions and name labels (object names "ctl<id>").
    // clang-format off
    static constexpr int kSourceCaptionId = 1089, kSourceNameId = 1029;
    static constexpr int kDestCaptionId   = 1090, kDestNameId   = 1030;
    // clang-format on
    enum class Kind { Normal, CleanDisplay, SingleFile };

    // Makes the labels, before the panes' widgets: the name labels are the view's first two.
    explicit CWaveViewLayout(CWavorView& view);

    // The layout the view keeps from its initial update on (Normal until then); the names
    // show in the normal layout only.
    void Start(Kind kind);
    Kind Current() const { return m_kind; }
    // Places the panes for the view's size; nothing before Start.
    void LayOut();
    // The names' texts (DescribeFile's, or nothing).
    void SetNames(const QString& sourceText, const QString& destText);

    // The text shown for one file: its name, then its format ("take.wav   44100 Hz, 16 bit,
    // Stereo, Linear PCM, 00:01.5000"); "No destination file" for an empty name; the name
    // alone when the file cannot be read.
    static QString DescribeFile(const QString& path);

private:
    void LayOutNormal(int cx, int cy);
    void LayOutCleanOrSingle(int cx, int cy, bool single);

    CWavorView& m_view;
    QLabel* m_sourceName = nullptr;     // 1029
    QLabel* m_destName = nullptr;       // 1030
    QLabel* m_sourceCaption = nullptr;  // 1089 "Source:"
    QLabel* m_destCaption = nullptr;    // 1090 "Destination:"
    Kind m_kind = Kind::Normal;
    bool m_started = false;
};
