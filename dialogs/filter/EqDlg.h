// dialogs/filter/EqDlg.h — CEq, the "10 Band Graphic EQ" window: one vertical slider per octave
// band (0..100, 50 flat, the top lifts) and a master "Gain" slider, an "Overload" light, "Reset
// Levels" and Bypass. The slider positions become the filter's band weights and output gain
// (CEqFilter's conversions); both the generic parameters and the curve values are sent.
#pragma once
#include "GraphicEqWindow.h"
#include "filters/effects/EqFilter.h"
#include "filters/framework/FilterTypes.h"

#include <array>

class CMacSliderCtrl;

class CEq final : public CGraphicEqWindow {
public:
    static constexpr int kType = FilterType::kGraphicEq10;
    static constexpr int kSliders = CEqFilter::kValues;  // ten bands, then the master
    explicit CEq(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    // IFilterDialogLink: during a preview the light flashes, otherwise it stays lit until the
    // next run.
    void OnClip() override;

    void ResetLevels() override;
    CMacSliderCtrl* Slider(int i) const { return m_sliders[std::size_t(i)]; }

private:
    void BuildControls();
    void ValuesFromSliders();

    std::array<CMacSliderCtrl*, kSliders> m_sliders{};
    std::array<double, kSliders> m_values{};  // band weights, then the master (linear)
};
