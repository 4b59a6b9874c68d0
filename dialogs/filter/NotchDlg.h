// dialogs/filter/NotchDlg.h — CNotch, the "Harmonic Reject Filter" window: the fundamental (tenths
// of a hertz, shown in hertz), the attenuation, the highest harmonic treated, odd or even harmonics
// and Keep Residue.
//
// Parameters handed to the filter (the rest 0): [0] fundamental in tenths of a hertz,
// [1] attenuation dB, [2] maximum harmonic, [3] 0 odd / 1 even, [4] keep residue.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QSpinBox;

class CNotch final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kHarmonicReject;
    explicit CNotch(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    CNumEdit* Frequency() const { return m_frequency; }
    CNumEdit* Attenuation() const { return m_attenuation; }
    QSpinBox* MaxHarmonic() const { return m_maxHarmonic; }
    QButtonGroup* Harmonics() const { return m_harmonics; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }

private:
    void BuildControls();

    CNumEdit *m_frequency, *m_attenuation;
    CMacSliderCtrl *m_frequencySlider, *m_attenuationSlider;
    QSpinBox* m_maxHarmonic;
    QButtonGroup* m_harmonics;
    QCheckBox *m_keepResidue, *m_bypass;
};
