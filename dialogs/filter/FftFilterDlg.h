// dialogs/filter/FftFilterDlg.h — CSpectralDlg, the "Spectral Filter" window: a resizable gain
// curve over the filter's FFT bins (CDispMPCurve) that the user shapes point by point, the level
// range and FFT size, the output gain, the EQ mode ("Manual Adjust", "Spectral Copy", "Spectral
// Inverse", "Spectral Difference") and the buttons that sample the spectrum of the selection or
// of a reference passage. While the filter runs a timer shows its gains and running spectrum.
//
// Parameters handed to the filter: [0] EQ mode, [1] range list index, [2] gain dB, [3] FFT size
// list index, [4] 50, [5] point count, [6] 1, [7] auto sample, [8] marker 1 Hz, [9] marker 2 Hz,
// [10] 0.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <QTimer>

#include <memory>
#include <vector>

class CDispMPCurve;
class CLed;
class CMacSliderCtrl;
class CNumEdit;
class CSpectralFilter;
class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollBar;

class CSpectralDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kSpectral;
    static constexpr int kDefaultPointCount = 11;
    static constexpr int kDefaultBins = 2048;
    static constexpr int kTimerMs = 1000;
    explicit CSpectralDlg(QWidget* parent = nullptr);
    ~CSpectralDlg() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // IFilterDialogLink: the Clip LED flashes for a second.
    void OnClip() override;

    // Handlers, public so that tests drive them as the controls do.
    void OnRangeChanged(int index);
    void OnFftSizeChanged(int index);
    void OnModeChanged(int index);
    void OnReset();
    void OnResetPointCount();
    bool OnAddPoint(QPoint at);  // at: the plot position where the menu was opened
    void OnDeletePoint();
    void OnSample(bool source);  // Sample Spectrum (false) or Sample Source (true)
    void OnTimer();              // the run's display refresh
    void OnSampleRateChanged();
    void OnActiveViewChanged(CWavorView*) override { OnSampleRateChanged(); }
    // Sends the editor's curve to the filter and shows the gains; false without a filter.
    bool SendCurve();

    CDispMPCurve* Curve() const { return m_curve.get(); }
    QWidget* PlotFrame() const { return m_plotFrame; }
    QComboBox* Range() const { return m_range; }
    QComboBox* FftSize() const { return m_fftSize; }
    QComboBox* Mode() const { return m_mode; }
    CNumEdit* Gain() const { return m_gain; }
    QCheckBox* AutoSample() const { return m_autoSample; }
    QCheckBox* Bypass() const { return m_bypass; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QPushButton* SampleSource() const { return m_sampleSource; }
    CLed* ClipLed() const { return m_clip; }
    QScrollBar* FrequencyBar() const { return m_frequencyBar; }
    QScrollBar* LevelBar() const { return m_levelBar; }
    int Bins() const { return m_nBins; }
    int SampleRate() const { return m_nSampleRate; }
    bool SourceCaptured() const { return m_bSourceCaptured; }
    const std::vector<double>& LeftGains() const { return m_gainsLeft; }
    const std::vector<double>& SampledSpectrum() const { return m_sampled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    CSpectralFilter* Filter() const;
    void SizeArrays(int bins);
    void PointTraces();  // the traces at the arrays again (after a resize)
    void FetchGains();
    // The filter's curve back to m_nPointCount points, into the curve view, gains fetched.
    void ResetFilterCurve(CSpectralFilter& filter);
    void ShowGainTraces();  // in modes 1-3: left gains red, sampled spectrum blue
    void ApplyRange(int index);
    void ShowPlot();
    void ShowContextMenu(const QPoint& at);

    std::unique_ptr<CDispMPCurve> m_curve;
    QWidget* m_plotFrame;
    QScrollBar *m_frequencyBar, *m_levelBar;
    QComboBox *m_range, *m_fftSize, *m_mode;
    CNumEdit* m_gain;
    CMacSliderCtrl* m_gainSlider;
    CLed* m_clip;
    QCheckBox *m_autoSample, *m_bypass, *m_keepResidue;
    QPushButton *m_reset, *m_zoomIn, *m_zoomFull, *m_sampleSpectrum, *m_sampleSource;
    QTimer m_timer;

    int m_nBins = kDefaultBins;  // N, a power of two 256..65536
    int m_nPointCount = kDefaultPointCount;
    int m_nSampleRate = 44100;  // Hz
    bool m_bSourceCaptured = false;
    bool m_bGainTraces = false;      // traces 1 and 2 show the gains and the sampled spectrum
    bool m_bReferenceTrace = false;  // trace 3 shows the reference
    // One value per bin: the gains, their copies (also the halves of a spectrum sample), the
    // averaged sampled spectrum (blue trace) and the reference spectrum (green trace).
    std::vector<double> m_gainsLeft, m_gainsRight, m_copyLeft, m_copyRight, m_sampled, m_reference;
};
