// dialogs/filter/ClickParmsDlg.h — CClickParms, the "Expert Impulse Filter" window: threshold, size
// and tracking on sliders, the recording type, Solo/Brass, and the clicks-per-second meter and
// total the running filter reports.
//
// Parameters handed to the filter (the rest 0): [0] threshold, [1] size, [2] recording type
// 0..3, [4] tracking, [5] 1 unless Solo/Brass is ticked, [6] show threshold.
#pragma once
#include "FilterDialog.h"
#include "filters/clicks/ClickDialogLinks.h"
#include "filters/framework/FilterTypes.h"

class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;

class CClickParms final : public CFilterDialog, public IClickStatsLink {
public:
    static constexpr int kType = FilterType::kExpertImpulse;
    static constexpr int kMeterMax = 200;  // clicks per second at full meter
    explicit CClickParms(QWidget* parent = nullptr);
    ~CClickParms() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // IClickStatsLink: called by the running filter; the widgets follow through a queued call
    // on the GUI thread.
    void ShowClickStats(int fixedSinceLast, int clicksPerSecond, double thresholdOffset,
                        int total) override;

    CNumEdit* Threshold() const { return m_threshold; }
    CNumEdit* Size() const { return m_size; }
    CNumEdit* Tracking() const { return m_tracking; }
    QButtonGroup* RecordingType() const { return m_type; }
    QCheckBox* SoloBrass() const { return m_soloBrass; }
    QCheckBox* ShowThreshold() const { return m_showThreshold; }
    QCheckBox* Bypass() const { return m_bypass; }
    QProgressBar* Meter() const { return m_meter; }
    QLineEdit* Rate() const { return m_rate; }
    QLineEdit* TotalFixed() const { return m_total; }

private:
    void BuildControls();
    void ShowStats(int perSecond, int total);

    CNumEdit *m_threshold, *m_size, *m_tracking;
    CMacSliderCtrl *m_thresholdSlider, *m_sizeSlider, *m_trackingSlider;
    QButtonGroup* m_type;
    QCheckBox *m_soloBrass, *m_showThreshold, *m_bypass;
    QProgressBar* m_meter;
    QLineEdit *m_rate, *m_total;
    int m_nTotal = 0;
};
