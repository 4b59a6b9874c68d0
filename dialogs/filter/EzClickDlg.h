// dialogs/filter/EzClickDlg.h — CEzClickDlg, the "EZ Impulse Noise Filter" window: one strength
// each for scratches, crackle and narrow crackle, the Solo/Brass choice, and three meters with a
// running total that the filter's reports feed while it runs.
//
// Parameters handed to the filter (the rest 0): [0] scratch, [1] crackle (tenths of a percent),
// [2] 1 unless Solo/Brass is ticked, [3] narrow crackle (tenths of a percent).
#pragma once
#include "FilterDialog.h"
#include "filters/composite/EzClickDialogLink.h"
#include "filters/framework/FilterTypes.h"

class CNumEdit;
class QCheckBox;
class QLineEdit;
class QProgressBar;

class CEzClickDlg final : public CFilterDialog, public IEzClickRatesLink {
public:
    static constexpr int kType = FilterType::kEzImpulse;
    static constexpr int kRateMeterMax = 200;     // clicks per report at full meter
    static constexpr int kEventMeterMax = 20000;  // narrow crackle events at full meter
    explicit CEzClickDlg(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // IEzClickRatesLink: the meters and the total follow through a queued call on the GUI
    // thread; the total grows by the scratch and crackle counts only.
    void ShowClickRates(int scratch, int crackle, int narrowCrackle) override;

    CNumEdit* Scratch() const { return m_scratch; }
    CNumEdit* Crackle() const { return m_crackle; }
    CNumEdit* NarrowCrackle() const { return m_narrow; }
    QCheckBox* SoloBrass() const { return m_soloBrass; }
    QCheckBox* Bypass() const { return m_bypass; }
    QProgressBar* ScratchMeter() const { return m_scratchMeter; }
    QProgressBar* CrackleMeter() const { return m_crackleMeter; }
    QProgressBar* NarrowMeter() const { return m_narrowMeter; }
    QLineEdit* TotalFixed() const { return m_total; }

private:
    void BuildControls();
    void ShowRates(int scratch, int crackle, int narrowCrackle);
    void ClearMeters();

    CNumEdit *m_scratch, *m_crackle, *m_narrow;
    QCheckBox *m_soloBrass, *m_bypass;
    QProgressBar *m_scratchMeter, *m_crackleMeter, *m_narrowMeter;
    QLineEdit* m_total;
    int m_nTotal = 0;
};
