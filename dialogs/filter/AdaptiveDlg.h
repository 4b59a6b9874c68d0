// dialogs/filter/AdaptiveDlg.h — CAdaptive, the "Adaptive Filter" window of the adaptive speech
// filter: convergence, filter length and threshold on sliders, the reference signal with its
// offsets, Freeze, Normalized, Keep Residue, and a live plot of the filter's coefficients with an
// LED that lights while the filter adapts.
//
// Parameters handed to the filter: [0] convergence x 1000, [1] 0, [2] reference (0 right,
// 1 left, 2 time delay), [3] filter length, [4] time-delay offset, [5] freeze, [6] normalized,
// [7] keep residue, [8] threshold in tenths of a dB, [9] channel offset, [10] 0.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <vector>

class CAdaptiveFilter;
class CCurveEditor;
class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;

class CAdaptive final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kAdaptive;
    static constexpr int kStartLength = 128;   // plotted coefficients before any change
    static constexpr int kMaxTimeDelay = 128;  // samples the time-delay box offers
    static constexpr int kMaxChannelOffset = 4095;
    static constexpr int kCoefficientScale = 10000;  // plot units per coefficient unit
    explicit CAdaptive(QWidget* parent = nullptr);
    ~CAdaptive() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // IFilterDialogLink: the coefficient notice is drawn later on the GUI thread.
    void PostFeedback(unsigned message, std::intptr_t first, std::intptr_t second) override;
    // Plots the filter's current coefficients and lights the LED while it adapts; 1 when it
    // drew, 0 without a filter or with Update Display off.
    int OnCoefficients();

    CNumEdit* Convergence() const { return m_convergence; }
    CNumEdit* FilterLength() const { return m_length; }
    CNumEdit* Threshold() const { return m_threshold; }
    QButtonGroup* Reference() const { return m_reference; }
    QSpinBox* TimeDelay() const { return m_timeDelay; }
    QSpinBox* ChannelOffset() const { return m_channelOffset; }
    QLabel* TimeText() const { return m_time; }
    QCheckBox* Freeze() const { return m_freeze; }
    QCheckBox* Normalized() const { return m_normalized; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }
    QCheckBox* UpdateDisplay() const { return m_updateDisplay; }
    CLed* AdaptingLed() const { return m_led; }
    CCurveEditor* Plot() const { return m_plot; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    CAdaptiveFilter* Filter() const;
    // Offsets enabled by the reference choice; the "Time" text from the offset in use.
    void ShowReference();
    void CreatePlot(int length, int yMax);

    CNumEdit *m_convergence, *m_length, *m_threshold;
    CMacSliderCtrl *m_convergenceSlider, *m_lengthSlider, *m_thresholdSlider;
    QButtonGroup* m_reference;
    QSpinBox *m_timeDelay, *m_channelOffset;
    QLabel* m_time;
    QCheckBox *m_freeze, *m_normalized, *m_keepResidue, *m_bypass, *m_updateDisplay;
    CLed* m_led;
    QFrame* m_plotFrame;
    CCurveEditor* m_plot;
    std::vector<float> m_coefficients;  // what the filter reports, one value per tap
    int m_nPlottedLength = 0;
    int m_nSampleRate = 44100;      // Hz, for the "Time" text
    bool m_bNoticePending = false;  // a coefficient notice waits on the event queue
};
