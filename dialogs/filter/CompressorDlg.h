// dialogs/filter/CompressorDlg.h — CCompressor, the "Dynamics Processor" window: compressor
// threshold, ratio, attack, release and output level; expander/gate threshold and ratio; de-esser
// and its crossover; automatic level control. While the filter runs it reports its gains, shown on
// two reduction meters, and its clipping, which flashes the Clip light.
//
// Parameters handed to the filter: [0] threshold (0.1 dB), [1] release (0.01 s), [2] ratio
// (tenths), [3] attack (0.1 ms), [4] output level (0.1 dB), [5] ALC, [6] de-esser,
// [7] expander threshold (0.1 dB), [8] expander ratio (tenths), [9] expander on, [10] crossover Hz.
#pragma once
#include "EffectControls.h"
#include "FilterDialog.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/framework/FilterTypes.h"

class CGainMeter;
class CLed;
class QCheckBox;

class CCompressor final : public CFilterDialog, public ICompressorView {
public:
    static constexpr int kType = FilterType::kDynamics;
    static constexpr int kClipFlashMs = 1000;
    static constexpr int kMinCrossoverHz = 1000, kMaxCrossoverHz = 10000;
    explicit CCompressor(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // ICompressorView: called on the run's thread; the meters move on the GUI thread.
    void ShowGains(double compressorGain, double expanderGain, bool clipped) override;

    CNumEdit* Threshold() const { return m_threshold.edit; }
    CNumEdit* Release() const { return m_release.edit; }
    CNumEdit* Ratio() const { return m_ratio.edit; }
    CNumEdit* Attack() const { return m_attack.edit; }
    CNumEdit* OutputLevel() const { return m_output.edit; }
    CNumEdit* ExpanderThreshold() const { return m_expThreshold.edit; }
    CNumEdit* ExpanderRatio() const { return m_expRatio.edit; }
    CNumEdit* Frequency() const { return m_frequency.edit; }
    CMacSliderCtrl* ThresholdSlider() const { return m_threshold.slider; }
    QCheckBox* Alc() const { return m_alc; }
    QCheckBox* DeEsser() const { return m_deEsser; }
    QCheckBox* Expander() const { return m_expander; }
    QCheckBox* Bypass() const { return m_bypass; }
    CGainMeter* CompressorMeter() const { return m_compMeter; }
    CGainMeter* ExpanderMeter() const { return m_expMeter; }
    CLed* Clip() const { return m_clip; }

private:
    void BuildControls();
    void ApplyEnabling();

    SliderField m_threshold, m_release, m_ratio, m_attack, m_output, m_expThreshold, m_expRatio,
        m_frequency;
    QCheckBox *m_alc = nullptr, *m_deEsser = nullptr, *m_expander = nullptr, *m_bypass = nullptr;
    CGainMeter *m_compMeter = nullptr, *m_expMeter = nullptr;
    CLed* m_clip = nullptr;
};
