// dialogs/filter/EzClickDlg.cpp — the EZ impulse noise window.
#include "EzClickDlg.h"

#include "EffectControls.h"
#include "EzStrengthScale.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/composite/EzClickFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNarrowStart = 0;

// A meter with its caption and scale ends above it.
QVBoxLayout* MeterColumn(QWidget* parent, const QString& caption, const QString& top,
                         QProgressBar* meter)
{
    auto* scale = new QHBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("0"), parent));
    scale->addStretch(1);
    scale->addWidget(new QLabel(top, parent));
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, parent));
    column->addLayout(scale);
    column->addWidget(meter);
    return column;
}

}  // namespace

CEzClickDlg::CEzClickDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CEzClickDlg::BuildControls()
{
    // All three strengths share one range and divisor, so they reach the filter in the same unit.
    const auto field = [this](const QString& label, int start) {
        return MakeSliderField(this, label, 0, kStrengthMax, start, false, kStrengthDivisor);
    };
    const SliderField scratch = field(QStringLiteral("Scratch"), kScratchStart);
    const SliderField crackle = field(QStringLiteral("Crackle"), kCrackleStart);
    const SliderField narrow = field(QStringLiteral("Narrow Crackle"), kNarrowStart);
    m_scratch = scratch.edit, m_crackle = crackle.edit, m_narrow = narrow.edit;
    m_soloBrass = new QCheckBox(QStringLiteral("Solo/&Brass"), this);
    auto* note = new QLabel(
        QStringLiteral("Choose Solo/Brass when single vocals or horns are predominant"), this);
    note->setWordWrap(true);
    m_bypass = new QCheckBox(QStringLiteral("B&ypass"), this);
    m_scratchMeter = MakeLevelBar(this, kRateMeterMax, 0);
    m_crackleMeter = MakeLevelBar(this, kRateMeterMax, 0);
    m_narrowMeter = MakeLevelBar(this, kEventMeterMax, 0);
    m_total = new QLineEdit(QStringLiteral("0"), this);
    m_total->setReadOnly(true);
    m_total->setEnabled(false);  // live only while a run reports

    auto* sliders = new QHBoxLayout;
    for (const SliderField* f : {&scratch, &crackle, &narrow}) sliders->addLayout(f->column);
    auto* meters = new QVBoxLayout;
    // The scale is marked in clicks per second, but the bar counts clicks per report: the mark of
    // 400 fits the full value of 200 when two reports arrive each second.
    meters->addLayout(
        MeterColumn(this, QStringLiteral("Clicks/sec"), QStringLiteral("400"), m_scratchMeter));
    meters->addLayout(
        MeterColumn(this, QStringLiteral("Crackle"), QStringLiteral("400"), m_crackleMeter));
    meters->addLayout(
        MeterColumn(this, QStringLiteral("Narrow Crackle"), QString(), m_narrowMeter));
    auto* total = new QFormLayout;
    total->addRow(QStringLiteral("&Total Fixed:"), m_total);
    meters->addLayout(total);
    meters->addWidget(m_soloBrass);
    meters->addWidget(note);
    meters->addWidget(m_bypass);
    meters->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(sliders, 1);
    top->addLayout(meters, 1);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_scratch, m_crackle, m_narrow});
    // Listens to clicked, which setChecked in code does not emit, so InitDialog and
    // FilterToControls can set the box without sending parameters back.
    connect(m_soloBrass, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    ConnectBypass(m_bypass);
}

bool CEzClickDlg::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    ClearMeters();
    // Only a default for when there is no filter; otherwise FilterToControls sets the box from the
    // parameters.
    m_soloBrass->setChecked(false);
    FilterToControls();
    return true;
}

bool CEzClickDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The third value is the reverse of the box: ticked sends 0, unticked sends 1.
    // FilterToControls has to reverse it in the same way.
    SetFilterParams({m_scratch->GetValue(), m_crackle->GetValue(), m_soloBrass->isChecked() ? 0 : 1,
                     m_narrow->GetValue(), 0, 0, 0, 0, 0, 0, 0});
    return true;
}

void CEzClickDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_scratch->SetValue(p[CEzClickFilter::kScratch]);
    m_crackle->SetValue(p[CEzClickFilter::kCrackle]);
    m_narrow->SetValue(p[CEzClickFilter::kNarrowCrackle]);
    // Only an exact 0 ticks the box; any other value, not just 1, clears it.
    m_soloBrass->setChecked(p[CEzClickFilter::kPredictAlways] == 0);
}

// The count and its text are reset together, because ShowRates adds to m_nTotal and would
// otherwise continue from the previous run's total.
void CEzClickDlg::ClearMeters()
{
    m_nTotal = 0;
    m_total->setText(QStringLiteral("0"));
    for (QProgressBar* meter : {m_scratchMeter, m_crackleMeter, m_narrowMeter}) meter->setValue(0);
}

// Everything after StartRun relies on it returning only when the run is over: the total is
// completed there from two sources, first the reports still queued, then the counts left in the
// stages.
void CEzClickDlg::Run()
{
    if (StopInsteadOfRun(true)) return;
    if (!ControlsToFilter()) return;
    // Cleared only after both early returns, so pressing the button to stop, or having no filter,
    // leaves the figures on display.
    ClearMeters();
    m_total->setEnabled(true);
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
    // The run's last reports are still queued, and what the stages repaired after the last
    // report was never sent: both count toward the total shown.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The filter is fetched again after the run, and the remainder is skipped if it is gone or of
    // another type.
    if (auto* filter = dynamic_cast<CEzClickFilter*>(GetFilter())) {
        // Reports already delivered are in m_nTotal by now. If they added 120 and 80 and the
        // stages still hold 7, the total shown is 207.
        m_nTotal += filter->ScratchStage().GetFixedCount() + filter->CrackleStage().GetFixedCount();
        // Without these resets the same repairs would still be in the stages' counters and could
        // be counted a second time.
        filter->ScratchStage().ResetFixedCount();
        filter->CrackleStage().ResetFixedCount();
        m_total->setText(QString::number(m_nTotal));
    }
    // The field is greyed again but keeps its number until ClearMeters runs.
    m_total->setEnabled(false);
}

// Runs on the GUI thread, called through the queue by ShowClickRates. The meters show the latest
// report alone, while the total accumulates.
void CEzClickDlg::ShowRates(int scratch, int crackle, int narrowCrackle)
{
    // QProgressBar ignores a value outside its range, so without the clamp a report of 250 would
    // leave the old reading standing instead of a full bar.
    m_scratchMeter->setValue(std::clamp(scratch, 0, kRateMeterMax));
    m_crackleMeter->setValue(std::clamp(crackle, 0, kRateMeterMax));
    m_narrowMeter->setValue(std::clamp(narrowCrackle, 0, kEventMeterMax));
    // Adds the counts before clamping: scratch 250 and crackle 30 fill the first meter at 200 but
    // raise the total by 280.
    m_nTotal += scratch + crackle;
    m_total->setText(QString::number(m_nTotal));
}

// Touches no widget itself, so the filter may call it from the thread it works on. The three
// counts are captured by value and outlive the call. Run depends on these calls being posted to
// this window, since it flushes just this window's queued calls before completing the total.
void CEzClickDlg::ShowClickRates(int scratch, int crackle, int narrowCrackle)
{
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this,
        [this, scratch, crackle, narrowCrackle] { ShowRates(scratch, crackle, narrowCrackle); },
        Qt::QueuedConnection);
}
