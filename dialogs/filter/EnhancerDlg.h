// dialogs/filter/EnhancerDlg.h — CEnhancer, the "Punch & Crunch" window: the band display with
// draggable thresholds (and crossovers in variable frequency mode), ratio, attack, release, output
// level, the mode, the four gain-change meters and the overload light, fed by the running filter's
// meter message.
//
// Parameters handed to the filter: [0..3] thresholds (tenths of a dB), [4] ratio (tenths),
// [5] attack (tenths of a ms), [6] release (hundredths of a s), [7] output level (tenths of a
// dB), [8] mode, [9] variable frequency mode, [10] 0; the crossovers through SetCurves.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <array>

class CEnhancerDisplay;
class CBandGainMeter;
class CLed;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;

class CEnhancer final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kPunchAndCrunch;
    static constexpr int kBands = 4;
    static constexpr int kClipPingMs = 2000;
    explicit CEnhancer(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    // IFilterDialogLink: the meter record is copied now and shown on the GUI thread's next turn.
    void OnClip() override;
    void PostFeedback(unsigned message, std::intptr_t first, std::intptr_t second) override;

    CEnhancerDisplay* Display() const { return m_display; }
    CBandGainMeter* BandMeter(int band) const { return m_meters[size_t(band)]; }
    CNumEdit* Ratio() const { return m_ratio; }
    CNumEdit* Attack() const { return m_attack; }
    CNumEdit* Release() const { return m_release; }
    CNumEdit* Output() const { return m_output; }
    QButtonGroup* Mode() const { return m_mode; }
    QCheckBox* VariableFreq() const { return m_variable; }
    QCheckBox* Bypass() const { return m_bypass; }
    QLabel* MeterTitle() const { return m_meterTitle; }
    CLed* Overload() const { return m_overload; }

private:
    void BuildControls();
    void UpdateRatioRange();  // range and meter title by mode
    void OnVariableFreqClicked();
    void ShowMeterRecord(const std::array<double, 10>& record);

    CEnhancerDisplay* m_display;
    std::array<CBandGainMeter*, kBands> m_meters{};
    CNumEdit *m_ratio, *m_attack, *m_release, *m_output;
    QSlider* m_ratioSlider;
    QButtonGroup* m_mode;
    QCheckBox *m_variable, *m_bypass;
    QLabel* m_meterTitle;
    CLed* m_overload;
};
