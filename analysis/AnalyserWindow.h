// analysis/AnalyserWindow.h — CSpectrum, the modeless "Spectrum Analyzer" window: the live spectrum
// of what the transport plays (CSpectrumEngine) in a frequency plot, with its lists (display mode,
// amplitude range, FFT size, window, frequency resolution), start and stop frequencies, the
// offset slider, a logarithmic frequency scroll bar, Hold and Clear, the Options menu (708) and
// the trace menu (711, AnalyserTrace.cpp). Its settings live in the section "Spectrum"; the
// trace and plot colours and the label font come from the display settings ("Wavor":
// "SpecAnalWfColor", "SpecAnalBkColor", "DispFontSize", "DefaultColors"), read when it opens.
// A click on the plot puts cursor line 0 on the point under it and reads that point out.
//
// It takes the transport's blocks as a CBlockSink while it is open and uninstalls itself on
// every way it closes (Close, Escape, the caption's close box, the frame's toggle command)
// before it goes. The row of lists and frequency edits (AnalyserControls.h), the plot's drawing
// (AnalyserPlot.h) and the point readout with the THD panel (AnalyserReadout.h) are parts of
// their own, held by the window. It exists at most once, in
// g_pSpectrum. GUI thread only.
#pragma once
#include "AnalyserControls.h"
#include "AnalyserEngine.h"
#include "AnalyserPlot.h"
#include "engine/TransportServices.h"
#include "filters/widgets/FancyDialog.h"
#include "platform/ui/DialogPosition.h"

#include <QPoint>

#include <memory>
#include <vector>

class CAnalyserReadout;
class CFreqPlot;
class CSpinArrows;
class CWavorView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;

class CSpectrum final : public CFancyDialog, public CBlockSink {
public:
    static constexpr int kTemplateId = 213;
    // Options menu (708) and trace menu (711) commands.
    enum Command : unsigned {
        kShowPeak = 33145,
        kShowThd = 33146,
        kDual = 33147,
        kBarGraph = 33148,
        kStandardFft = 33161,
        kHiPrecision = 33155,
        kOctave = 33157,
        kThirdOctave = 33158,
        kSaveTrace = 33149,
        kSaveLeftTrace = 33153,
        kSaveRightTrace = 33154,
        kLoadTrace = 33150,
        kRemoveTrace = 33151,
    };

    explicit CSpectrum(QWidget* parent = nullptr);
    ~CSpectrum() override;

    // CBlockSink: analyses the block while the window is shown.
    void TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format) override;
    void OnOutputStopped() override {}

    // Closing by the frame's toggle command: the settings and the position are not saved.
    void CloseWithoutSaving();

    void ApplyAnalysisSettings();
    void RefreshAxes();
    void SwitchTransform();
    void UpdateModeControls();
    void ApplyBarStyle();
    void SetDisplayMode(int mode);
    void RunCommand(unsigned id);  // an Options or trace menu command
    // The menus as they would pop up now (checks and greying).
    QMenu* OptionsMenu();
    QMenu* TraceMenu();

    // Trace files: the commands ask for a file; the *To / *From forms do the work.
    void SaveTrace(bool mainPoints, bool right);
    void LoadTrace();
    void RemoveTrace();
    bool SaveTraceTo(const QString& path, bool right);
    bool LoadTraceFrom(const QString& path);
    int TraceCount() const { return m_traceCount; }
    const std::vector<double>& TraceX() const { return m_traceX; }
    const std::vector<double>& TraceY() const { return m_traceY; }

    // Frequency scrolling by a scroll-bar action (QAbstractSlider::SliderAction) or a drag.
    void ScrollFrequency(int action, int trackPosition = 0);
    void SetOffset(int offset);
    void SetStartText(const QString& text, bool final);
    void SetStopText(const QString& text, bool final);
    // The spin arrows beside the start (1489) and stop (3786) edits: delta -1 for the up arrow,
    // which raises the value; the stop moves by 100 Hz above 10 kHz, 10 Hz above 1 kHz, else 1.
    void SpinStart(int delta);
    void SpinStop(int delta);
    // A left-button press on the plot at a point of its own coordinates: true when a point lies
    // under it (selected, with cursor line 0 at its frequency); else the selection and the
    // line go and the press is left to the window.
    bool PressOnPlot(QPoint at);

    CSpectrumEngine& Engine() { return m_engine; }
    CFreqPlot* Plot() const { return m_plotView->Plot(); }
    QComboBox* DisplayModeList() const { return m_controls->DisplayModeList(); }
    QComboBox* RangeList() const { return m_controls->RangeList(); }
    QComboBox* FftSizeList() const { return m_controls->FftSizeList(); }
    QComboBox* WindowList() const { return m_controls->WindowList(); }
    QComboBox* ResolutionList() const { return m_controls->ResolutionList(); }
    QScrollBar* ScrollBar() const { return m_scroll; }
    QLabel* ThdPanel() const;
    QPushButton* HoldButton() const { return m_hold; }
    QPushButton* CloseButton() const { return m_close; }
    CSpinArrows* StartArrows() const { return m_controls->StartArrows(); }
    CSpinArrows* StopArrows() const { return m_controls->StopArrows(); }
    QLineEdit* StartEdit() const { return m_controls->StartEdit(); }
    QLineEdit* StopEdit() const { return m_controls->StopEdit(); }
    double StartFrequency() const { return m_engine.m_start; }
    double StopFrequency() const { return m_engine.m_stop; }
    bool BarGraph() const { return m_bBarGraph; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;    // Escape
    void accept() override {}  // Enter does not close
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void Connect();
    void OnInitDialog();
    void ReadSettings();
    void WriteSettings() const;
    void CreatePlot(int points);
    void ReadDecimation();
    void TakeSourceFormat();
    void SetPlotRange();
    void WriteControls();
    void ShowOutputs();
    void Clear();
    void OnHold(bool held);
    void Uninstall();
    void OnViewActivated();
    double Floor() const;

    CSpectrumEngine m_engine;
    CDialogPosition m_position;
    std::unique_ptr<CAnalyserPlot> m_plotView;
    CAnalyserReadout* m_readout = nullptr;
    std::unique_ptr<CAnalyserControls> m_controls;
    QPushButton *m_hold = nullptr, *m_clear = nullptr, *m_options = nullptr, *m_mem = nullptr;
    QPushButton* m_close = nullptr;
    QSlider* m_offsetSlider = nullptr;
    QScrollBar* m_scroll = nullptr;
    QLabel* m_sampling = nullptr;
    QMenu *m_optionsMenu = nullptr, *m_traceMenu = nullptr;

    int m_rangeIndex = 0;
    int m_offset = 0;
    bool m_bBarGraph = false;
    bool m_bSaveOnClose = true;
    bool m_bUninstalled = false;
    bool m_bAllocated = false;
    std::vector<double> m_traceX, m_traceY;
    int m_traceCount = 0;
};

extern CSpectrum* g_pSpectrum;
