// dialogs/filter/CrackleDlg.h — CCrackleDlg, the "Narrow Crackle Filter" window: threshold and size
// on sliders, Keep Residue, and an "Events" meter that shows the spikes the running filter
// corrected in each 200 ms, polled on a timer while the run pumps messages.
//
// Parameters handed to the filter (the rest 0): [0] threshold (tenths of the sensitivity
// factor), [1] size in frames.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QProgressBar;
class QTimer;

class CCrackleDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kNarrowCrackle;
    static constexpr int kMeterMax = 20000;  // events per poll at full meter
    static constexpr int kPollMs = 200;
    explicit CCrackleDlg(QWidget* parent = nullptr);
    ~CCrackleDlg() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The poll: the events corrected since the last one, on the meter.
    void OnTimer();

    CNumEdit* Threshold() const { return m_threshold; }
    CNumEdit* Size() const { return m_size; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }
    QProgressBar* Meter() const { return m_meter; }
    QTimer* PollTimer() const { return m_timer; }

private:
    void BuildControls();

    CNumEdit *m_threshold, *m_size;
    CMacSliderCtrl *m_thresholdSlider, *m_sizeSlider;
    QCheckBox *m_keepResidue, *m_bypass;
    QProgressBar* m_meter;
    QTimer* m_timer;
};
