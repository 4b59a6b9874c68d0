// dialogs/filter/ParametricDlg.h — CParametric, the "Paragraphic EQ" window: up to ten filters,
// each a draggable point (centre, gain) on a frequency plot, edited through "Freq", "Amp" (dB) and
// "Octaves"; "Number of Filters"; an overall "Gain"; an "Overload" light; "Reset Levels". The
// window draws the combined magnitude response as the plot's curve and hands the band arrays
// to the filter whenever they change. The last filter is the shelf (its point is drawn blue).
#pragma once
#include "FilterDialog.h"
#include "filters/effects/ParametricFilter.h"
#include "filters/framework/FilterTypes.h"

#include <array>

class CFreqPlot;
class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

class CParametric final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kParagraphicEq;
    static constexpr int kBands = CParametricFilter::kMaxFilters;
    static constexpr int kResponsePoints = 512;
    static constexpr double kMaxBandHz = 20000;  // a dragged band goes no higher
    static constexpr int kClipFlashMs = 2000;

    struct BandSet {
        std::array<double, kBands + 1> gains;  // linear; [kBands] the overall gain
        std::array<double, kBands> freqs;      // Hz
        std::array<double, kBands> widths;     // octaves
        int count = kBands;
    };
    // The start layout: count filters of one octave and 0 dB, log-spaced from 20 Hz to 20 kHz.
    static BandSet DefaultBands();
    // The magnitude response the window draws (dB) at kResponsePoints frequencies from 10 Hz to
    // rate/2; bands reaching past 0.55 of the Nyquist frequency count as neutral.
    static void Response(const BandSet& bands, double rate, double* freqs, double* levels);

    explicit CParametric(QWidget* parent = nullptr);
    ~CParametric() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;  // SendCurves
    void FilterToControls() override;
    void Run() override;
    // IFilterDialogLink: during a preview the light flashes, otherwise it stays lit until the
    // next run.
    void OnClip() override;

    void ResetLevels();
    void SetSampleRate(int rate);  // a new active document: the plot is laid out anew
    void OnActiveViewChanged(CWavorView*) override;
    void SelectBand(int band);  // shows the band in the edits (-1: none)

    const BandSet& Bands() const { return m_bands; }
    int SelectedBand() const;
    const double* ResponseFreqs() const { return m_responseFreqs.data(); }
    const double* ResponseLevels() const { return m_responseLevels.data(); }
    CFreqPlot* Plot() const { return m_plot; }
    QSpinBox* Freq() const { return m_freq; }
    QDoubleSpinBox* Amp() const { return m_amp; }
    CNumEdit* Octaves() const { return m_octaves; }
    QSpinBox* FilterCount() const { return m_count; }
    CNumEdit* Gain() const { return m_gain; }
    CLed* OverloadLed() const { return m_led; }
    QCheckBox* Bypass() const { return m_bypass; }
    QPushButton* ResetButton() const { return m_reset; }

private:
    void BuildControls();
    void Connect();
    void LayOutPlot();      // plot re-created for the band count and the rate
    void UpdateResponse();  // response recomputed, curve shown, bands sent
    void ShowSelectedBand();
    void OnPointPicked(int band);
    void OnPointMoved(int band);
    void OnAmpChanged(double db);
    void OnFreqChanged(int hz);
    void OnWidthChanged();
    void OnCountChanged(int count);

    BandSet m_bands;
    std::array<double, kResponsePoints> m_responseFreqs{}, m_responseLevels{};
    int m_rate = 44100;
    bool m_showing = false;  // the edits are being filled: their change handlers stay quiet
    CFreqPlot* m_plot = nullptr;
    QSpinBox *m_freq = nullptr, *m_count = nullptr;
    QDoubleSpinBox* m_amp = nullptr;
    CNumEdit *m_octaves = nullptr, *m_gain = nullptr;
    CMacSliderCtrl *m_octavesSlider = nullptr, *m_gainSlider = nullptr;
    CLed* m_led = nullptr;
    QCheckBox* m_bypass = nullptr;
    QPushButton* m_reset = nullptr;
};
