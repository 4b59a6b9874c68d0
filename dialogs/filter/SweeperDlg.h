// dialogs/filter/SweeperDlg.h — CSweeper, the "Filter Sweeper" window: start and stop frequency,
// the filter type (none chosen in a fresh window: -1 is sent) and the sweep type.
//
// Parameters handed to the filter (the rest 0): [0] start Hz, [1] stop Hz, [2] filter type,
// [3] sweep type.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CNumEdit;
class QButtonGroup;

class CSweeper final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kSweeper;
    explicit CSweeper(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    CNumEdit* Start() const { return m_start; }
    CNumEdit* Stop() const { return m_stop; }
    QButtonGroup* FilterKind() const { return m_filterKind; }
    QButtonGroup* SweepKind() const { return m_sweepKind; }

private:
    void BuildControls();

    CNumEdit *m_start, *m_stop;
    QButtonGroup *m_filterKind, *m_sweepKind;
};
