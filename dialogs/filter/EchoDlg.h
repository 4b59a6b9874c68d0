// dialogs/filter/EchoDlg.h — CEchoDlg, the "Echo" window: two delays (shown in seconds, logarithmic
// sliders) with their levels, output mix, feedback, routing mode, low-pass, high-pass and
// inverted echo, with an Overload light that goes dark at every run and flashes after a block
// that clipped.
//
// Parameters handed to the filter (the rest 0): [0] delay 1 in tenths of a ms, [1] level 1 %,
// [2] delay 2, [3] level 2 %, [4] wet %, [5] feedback %, [6] mode 0-3, [7] low pass,
// [8] high pass, [9] invert.
#pragma once
#include "EffectControls.h"
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CLed;
class QCheckBox;
class QComboBox;

class CEchoDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kEcho;
    static constexpr int kClipFlashMs = 1000;
    explicit CEchoDlg(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    // IFilterDialogLink: the output clipped; the light flashes on the GUI thread.
    void OnClip() override;

    CNumEdit* Delay1() const { return m_delay1.edit; }
    CNumEdit* Level1() const { return m_level1.edit; }
    CNumEdit* Delay2() const { return m_delay2.edit; }
    CNumEdit* Level2() const { return m_level2.edit; }
    CNumEdit* Mix() const { return m_mix.edit; }
    CNumEdit* Feedback() const { return m_feedback.edit; }
    CMacSliderCtrl* Delay1Slider() const { return m_delay1.slider; }
    QComboBox* Mode() const { return m_mode; }
    QCheckBox* LowPass() const { return m_lowPass; }
    QCheckBox* HighPass() const { return m_highPass; }
    QCheckBox* Invert() const { return m_invert; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* Overload() const { return m_overload; }

private:
    void BuildControls();

    SliderField m_delay1, m_level1, m_delay2, m_level2, m_mix, m_feedback;
    QComboBox* m_mode = nullptr;
    QCheckBox *m_lowPass = nullptr, *m_highPass = nullptr, *m_invert = nullptr, *m_bypass = nullptr;
    CLed* m_overload = nullptr;
};
