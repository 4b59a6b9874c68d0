// dialogs/filter/BandEqDlg.h — the "20 Band Graphic EQ" and "30 Band Graphic EQ" windows: per band
// a number edit in tenths of a decibel (-12.0..12.0 dB) bound to a vertical slider, a master "Gain"
// edit and slider (-20.0..20.0 dB), an "Overload" light, "Reset Levels" and Bypass. The values
// reach the filter as curve data (bands, then the master).
#pragma once
#include "GraphicEqWindow.h"

#include "filters/framework/FilterTypes.h"

#include <span>
#include <vector>

class CMacSliderCtrl;
class CNumEdit;
class QGridLayout;

class CBandEqDlg : public CGraphicEqWindow {
public:
    static constexpr int kBandLimit = 120, kMasterLimit = 200;  // tenths of a dB
    static constexpr std::size_t kOneRowBands = 20;  // more bands stagger their value boxes
    static constexpr int kClipFlashMs = 1000;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void OnClip() override;  // IFilterDialogLink: the light flashes

    void ResetLevels() override;
    int Bands() const { return int(m_edits.size()) - 1; }
    CNumEdit* BandEdit(int i) const { return m_edits[std::size_t(i)]; }
    CNumEdit* MasterEdit() const { return m_edits.back(); }
    CMacSliderCtrl* BandSlider(int i) const { return m_sliders[std::size_t(i)]; }

protected:
    CBandEqDlg(int type, std::span<const char* const> bandNames, QWidget* parent);

private:
    void BuildControls(std::span<const char* const> bandNames);
    void EvenHalfColumns(QGridLayout& grid, int count) const;

    std::vector<CNumEdit*> m_edits;          // the bands, then the master
    std::vector<CMacSliderCtrl*> m_sliders;  // likewise
    std::vector<double> m_values;            // tenths of a dB, likewise
};

class CEq20Dlg final : public CBandEqDlg {
public:
    static constexpr int kType = FilterType::kGraphicEq20;
    explicit CEq20Dlg(QWidget* parent = nullptr);
};

class CEq30Dlg final : public CBandEqDlg {
public:
    static constexpr int kType = FilterType::kGraphicEq30;
    explicit CEq30Dlg(QWidget* parent = nullptr);
};
