// dialogs/filter/AnalogNoiseDlg.h — CAnalogNoise, the "Dynamic Noise Filter" window: noise
// threshold, filter frequency, attack, release, HF gain (a cut, or a boost in enhancer mode) and a
// meter of the noise reduction the running filter reports after each block.
//
// Parameters handed to the filter (the rest 0): [0] noise threshold, [1] filter frequency Hz,
// [2] attack ms, [3] release ms, [5] HF gain in tenths of a dB, [6] enhancer mode.
#pragma once
#include "FilterDialog.h"
#include "filters/framework/FilterTypes.h"
#include "filters/frequency/AnalogFilter.h"

class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QProgressBar;

class CAnalogNoise final : public CFilterDialog, public IAnalogNoiseView {
public:
    static constexpr int kType = FilterType::kDynamicNoise;
    explicit CAnalogNoise(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void Preview() override;

    // IAnalogNoiseView: called by the filter on the run's thread; the meter moves on the GUI
    // thread through a queued call.
    void ShowNoiseReduction(int levelIndex) override;

    // Enhancer Mode clicked: rebinds the HF gain range and sends the values.
    void OnEnhancerMode();

    CNumEdit* Threshold() const { return m_threshold; }
    CNumEdit* FilterFreq() const { return m_frequency; }
    CNumEdit* Attack() const { return m_attack; }
    CNumEdit* Release() const { return m_release; }
    CNumEdit* HfGain() const { return m_hfGain; }
    QCheckBox* Enhancer() const { return m_enhancer; }
    QCheckBox* Bypass() const { return m_bypass; }
    QProgressBar* Meter() const { return m_meter; }

private:
    void BuildControls();
    // Cut range -lowestCut..0, or 0..10 dB in enhancer mode (tenths of a dB), gain 0.
    void BindHfGain(bool enhancer, int lowestCut);

    CNumEdit *m_threshold, *m_frequency, *m_attack, *m_release, *m_hfGain;
    CMacSliderCtrl *m_thresholdSlider, *m_frequencySlider, *m_attackSlider, *m_releaseSlider,
        *m_hfGainSlider;
    QCheckBox *m_enhancer, *m_bypass;
    QProgressBar* m_meter;
};
