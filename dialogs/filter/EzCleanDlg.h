// dialogs/filter/EzCleanDlg.h — CEzClean2, the "EZ Clean" window: one strength each for scratches,
// crackle and hiss, the hum choice, Keep Residue, and the activity strip in which each stage's
// current work is drawn ten times a second (from opening until closing; with no filter the strip
// keeps scrolling the last values).
//
// Parameters handed to the filter (the rest 0): [0] scratch, [1] crackle (tenths of a percent),
// [2] hiss 0..100, [3] hum 0 off, 1 60 Hz, 2 50 Hz.
#pragma once
#include "FilterDialog.h"
#include "filters/composite/EzCleanFilter.h"
#include "filters/framework/FilterTypes.h"

#include <QElapsedTimer>

class CEzCleanStrip;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QTimer;

class CEzClean2 final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kEzClean;
    static constexpr int kStripMs = 100;    // strip update period
    static constexpr int kMinStripMs = 95;  // updates closer than this are skipped
    explicit CEzClean2(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The timer: skipped when the last update is too recent, else UpdateStrip.
    void OnTimer();
    // What the stages did since the last update (with a filter) becomes the strip's new column.
    void UpdateStrip();

    CNumEdit* Scratch() const { return m_scratch; }
    CNumEdit* Crackle() const { return m_crackle; }
    CNumEdit* Hiss() const { return m_hiss; }
    QButtonGroup* Hum() const { return m_hum; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }
    CEzCleanStrip* Strip() const { return m_strip; }
    QTimer* StripTimer() const { return m_timer; }
    const CEzCleanFilter::Activity& LastActivity() const { return m_activity; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();

    CNumEdit *m_scratch, *m_crackle, *m_hiss;
    QButtonGroup* m_hum;
    QCheckBox *m_keepResidue, *m_bypass;
    CEzCleanStrip* m_strip;
    QTimer* m_timer;
    QElapsedTimer m_lastUpdate;
    CEzCleanFilter::Activity m_activity;
};
