// shell/DispPrefs.h — CDispPrefs, the "Display" page of the Preferences sheet: peak-file use and
// the direct-read limit, scroll synchronisation, clean display, splash, marker lock, dialog
// colours, font size, mouse threshold, the waveform and analyser colours, time axis and format,
// amplitude labels and their format. The values move as one DispPrefsValues: read from the
// settings object, validated (nothing is written before every check passed), then written to
// the "Wavor" section and the settings object in the program's order.
//
// Every control carries its dialog id as object name "ctl<id>".
#pragma once
#include "PreferencePage.h"

#include "engine/ShellServices.h"

#include <QString>

#include <array>

class CWavorApp;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

struct DispPrefsValues {
    bool dontUsePeakFile = false;              // "DontUsePeakFile"
    int dispLimitMb = 3;                       // "DispLimit", 0..5000 (millions of samples)
    bool syncHScroll = true;                   // "SyncHScroll"
    bool cleanDisp = true;                     // "CleanDisp"
    bool showSplash = true;                    // "ShowSplash"
    bool lockMarkers = false;                  // "LockMarkers"
    bool defaultColors = false;                // "DefaultColors"
    QString fontPoints = QStringLiteral("9");  // "DispFontSize" / 10, points 2..500 as typed
    int minMousePixels = 5;                    // "MinMousePixels", 1..50
    bool timeAxis = true;                      // "DispTimeAxis"
    int timeFormat = 0;                        // "TimeFormat": 0 minutes:seconds, 1 samples
    bool ampLabels = true;                     // "DispAmpLabels"
    int ampFormat = 0;                         // "DispAmpFormat": 0 samples, 1 dB, 2 percent
    // The five colours, in the order of DispPrefsColour.
    std::array<COLORREF, 5> colours{0xD0FFFF, 0x44FFFF, 0x800000, 0xFFFF, 0};
};

// Index into DispPrefsValues::colours.
enum DispPrefsColour {
    kDispBackground,
    kDispHighlight,
    kDispWaveform,
    kDispAnalyserWave,
    kDispAnalyserBack
};

class CDispPrefs final : public CPreferencePage {
public:
    // clang-format off
    static constexpr int kMinFontPoints = 2, kMaxFontPoints = 500;
    static constexpr int kMinDispLimit  = 0, kMaxDispLimit  = 5000;
    static constexpr int kMinMouse      = 1, kMaxMouse      = 50;
    // clang-format on

    explicit CDispPrefs(CWavorApp& app, QWidget* parent = nullptr);

    static DispPrefsValues Read(const CWavorApp& app);
    // The first refusal (the framework's range message), or empty when the values may be
    // applied. The font size is points as typed; tenths = points x 10, truncated.
    static QString Validate(const DispPrefsValues& values);
    static int FontTenths(const DispPrefsValues& values);
    static void Apply(const DispPrefsValues& values, CWavorApp& app);

    // CPreferencePage
    bool OnApply() override;

    DispPrefsValues FromControls() const;
    void ToControls(const DispPrefsValues& values);
    // The colour dialog; tests replace it. Returns false on Cancel.
    static bool (*s_chooseColour)(COLORREF& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateLimitEnabling();
    void ChooseColour(int which);

    CWavorApp& m_app;
    std::array<COLORREF, 5> m_colours{};
    QCheckBox* m_dontUsePeakFile;
    QLabel* m_limitLabel;
    QLineEdit* m_limit;
    QLabel* m_limitUnit;
    QCheckBox* m_syncHScroll;
    QCheckBox* m_cleanDisp;
    QCheckBox* m_showSplash;
    QCheckBox* m_lockMarkers;
    QCheckBox* m_defaultColors;
    QLineEdit* m_fontSize;
    QSpinBox* m_minMouse;
    QCheckBox* m_timeAxis;
    QButtonGroup* m_timeFormat;
    QCheckBox* m_ampLabels;
    QButtonGroup* m_ampFormat;
    QWidget* m_backSample;       // 1213
    QWidget* m_highlightSample;  // 1215
};
