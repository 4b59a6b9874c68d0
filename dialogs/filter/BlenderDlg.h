// dialogs/filter/BlenderDlg.h — CBlender, the "Channel Blender" window: each channel's blend toward
// mono, its phase switch, and Blend To Mono with the band above or below a crossover in hertz.
//
// Parameters handed to the filter (the rest 0): [0] left blend, [1] right blend (0 the channel
// itself .. 100 mono), [2] blend to mono, [3] crossover Hz, [4] invert left, [5] invert right,
// [6] 1 the band below the crossover is made mono, 0 the band above.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QSpinBox;

class CBlender final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kChannelBlender;
    static constexpr int kLowestCrossover = 10, kHighestCrossover = 10000;  // Hz
    explicit CBlender(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    CNumEdit* LeftBlend() const { return m_left; }
    CNumEdit* RightBlend() const { return m_right; }
    QCheckBox* BlendToMono() const { return m_toMono; }
    QSpinBox* Crossover() const { return m_crossover; }
    QCheckBox* InvertLeft() const { return m_invertLeft; }
    QCheckBox* InvertRight() const { return m_invertRight; }
    QButtonGroup* Band() const { return m_band; }
    QCheckBox* Bypass() const { return m_bypass; }

    // The crossover as typed; false, with the message shown, when it lies outside its range.
    bool ValidateCrossover();

private:
    void BuildControls();

    CNumEdit *m_left, *m_right;
    QCheckBox *m_toMono, *m_invertLeft, *m_invertRight, *m_bypass;
    QSpinBox* m_crossover;
    QButtonGroup* m_band;
};
