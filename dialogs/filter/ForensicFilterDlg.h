// dialogs/filter/ForensicFilterDlg.h — CForensicFilter, the "Brick Wall Filter" window: the
// response (low-pass, high-pass, band-pass, band-stop), its edge frequency or frequencies and the
// filter length. The upper frequency is shown only for band-pass and band-stop.
//
// Parameters handed to the filter (the rest 0): [0] frequency, [1] upper frequency,
// [2] length, [3] response.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <QPointer>

class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QLabel;

class CForensicFilter final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kBrickWall;
    explicit CForensicFilter(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    CNumEdit* Frequency() const { return m_frequency; }
    CNumEdit* UpperFrequency() const { return m_upper; }
    CNumEdit* Length() const { return m_length; }
    QButtonGroup* Response() const { return m_response; }
    QLabel* UpperLabel() const { return m_upperLabel; }
    QCheckBox* Bypass() const { return m_bypass; }

    // Shows the upper frequency for band-pass and band-stop only.
    void ShowUpperFrequency();

private:
    void BuildControls();

    CNumEdit *m_frequency, *m_upper, *m_length;
    CMacSliderCtrl *m_frequencySlider, *m_upperSlider, *m_lengthSlider;
    QLabel* m_upperLabel;
    QButtonGroup* m_response;
    QCheckBox* m_bypass;
};

// The one brick wall window, or null when none is open.
extern QPointer<CForensicFilter> g_pForensicFilter;
