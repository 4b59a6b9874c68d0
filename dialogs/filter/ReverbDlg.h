// dialogs/filter/ReverbDlg.h — CReverb, the "Reverb" window: output mix, decay, room size,
// reflections, early level and gain, with an Overload light the filter flashes after a block that
// clipped.
//
// Parameters handed to the filter (the rest 0): [0] wet %, [1] decay %, [2] room size 0-3,
// [3] reflections 0-2, [4] early level, [5] gain in tenths of a dB (-300..100).
#pragma once
#include "EffectControls.h"
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CLed;
class QButtonGroup;
class QCheckBox;

class CReverb final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kReverb;
    static constexpr int kClipFlashMs = 1000;
    explicit CReverb(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    // IFilterDialogLink: the output clipped; the light flashes on the GUI thread.
    void OnClip() override;

    CNumEdit* Mix() const { return m_mix.edit; }
    CNumEdit* Decay() const { return m_decay.edit; }
    CNumEdit* EarlyLevel() const { return m_early.edit; }
    CNumEdit* Gain() const { return m_gain.edit; }
    CMacSliderCtrl* DecaySlider() const { return m_decay.slider; }
    QButtonGroup* RoomSize() const { return m_room; }
    QButtonGroup* Reflections() const { return m_reflections; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* Overload() const { return m_overload; }

private:
    void BuildControls();

    SliderField m_mix, m_decay, m_early, m_gain;
    QButtonGroup *m_room = nullptr, *m_reflections = nullptr;
    QCheckBox* m_bypass = nullptr;
    CLed* m_overload = nullptr;
};
