// dialogs/filter/StretchDlg.h — CStretchDlg, the "Stretch & Squish (Pitch and Tempo Change)"
// window: the length factor, and either a pitch shift in semitones (SoundTouch) or, with "Use
// Legacy Algorithm", the frame size and overlap of the older engine. The check box switches the
// meaning, label and range of the second slider; switching resets that value to the mode's
// default. The horizontal sliders carry their maximum at the left end, so "Stretch (slower)"
// stands left and the pitch runs from -12.00 at the left to +12.00 at the right.
//
// Parameters handed to the filter (the rest 0): [0] length factor (thousandths), [1] pitch
// (hundredths of a semitone) or legacy size (tenths of a ms), [2] overlap (thousandths),
// [3] legacy engine.
#pragma once
#include "FilterDialog.h"
#include "filters/framework/FilterTypes.h"
#include "filters/tempo/StretchFilter.h"

class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class CStretchDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kStretchAndSquish;
    static constexpr int kSkinSet = 2;
    explicit CStretchDlg(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The second slider's meaning from the check box (its value becomes the mode's default).
    void ApplyAlgorithmMode();
    void ResetStretch();  // "Reset" of the length factor
    void ResetSecond();   // "Reset" of the pitch or size

    CNumEdit* Stretch() const { return m_stretch; }
    CNumEdit* Second() const { return m_second; }
    CNumEdit* Overlap() const { return m_overlap; }
    CMacSliderCtrl* StretchSlider() const { return m_stretchSlider; }
    CMacSliderCtrl* SecondSlider() const { return m_secondSlider; }
    CMacSliderCtrl* OverlapSlider() const { return m_overlapSlider; }
    QLabel* SecondLabel() const { return m_secondLabel; }
    QLabel* OverlapLabel() const { return m_overlapLabel; }
    QCheckBox* Legacy() const { return m_legacy; }
    QCheckBox* Bypass() const { return m_bypass; }
    QPushButton* StretchReset() const { return m_stretchReset; }
    QPushButton* SecondReset() const { return m_secondReset; }

private:
    void BuildControls();

    CNumEdit *m_stretch, *m_second, *m_overlap;
    CMacSliderCtrl *m_stretchSlider, *m_secondSlider, *m_overlapSlider;
    QLabel *m_secondLabel, *m_overlapLabel;
    QCheckBox *m_legacy, *m_bypass;
    QPushButton *m_stretchReset, *m_secondReset;
};
