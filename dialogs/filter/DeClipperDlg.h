// dialogs/filter/DeClipperDlg.h — CDeClipper, the "De-Clipper" window: threshold, strength and
// slope on sliders, and a box with the clips the running filter has repaired.
//
// Parameters handed to the filter (the rest 0): [0] clip level in percent of full scale,
// [1] strength in frames, [3] slope in thousandths (shown 0.000 ... 0.500).
#pragma once
#include "FilterDialog.h"
#include "filters/clicks/ClickDialogLinks.h"
#include "filters/framework/FilterTypes.h"

class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QLabel;

class CDeClipper final : public CFilterDialog, public IClipsFixedLink {
public:
    static constexpr int kType = FilterType::kDeClipper;
    explicit CDeClipper(QWidget* parent = nullptr);
    ~CDeClipper() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // IClipsFixedLink: called by the running filter; the box follows through a queued call on
    // the GUI thread.
    void ShowClipsFixed(int count) override;

    CNumEdit* Threshold() const { return m_threshold; }
    CNumEdit* Strength() const { return m_strength; }
    CNumEdit* Slope() const { return m_slope; }
    QCheckBox* Bypass() const { return m_bypass; }
    QLabel* ClipsFixed() const { return m_clipsFixed; }

private:
    void BuildControls();
    void ShowCount(int count);

    CNumEdit *m_threshold, *m_strength, *m_slope;
    CMacSliderCtrl *m_thresholdSlider, *m_strengthSlider, *m_slopeSlider;
    QCheckBox* m_bypass;
    QLabel* m_clipsFixed;  // white box, black frame, the count centred
};
