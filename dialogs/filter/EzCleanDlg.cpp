// dialogs/filter/EzCleanDlg.cpp — the EZ Clean window.
#include "EzCleanDlg.h"

#include "EffectControls.h"
#include "EzCleanStrip.h"
#include "EzStrengthScale.h"
#include "engine/RunGlobals.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHissMax = 100, kHissStart = 20;

}  // namespace

CEzClean2::CEzClean2(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CEzClean2::BuildControls()
{
    const SliderField scratch = MakeSliderField(this, QStringLiteral("Scratch"), 0, kStrengthMax,
                                                kScratchStart, false, kStrengthDivisor);
    const SliderField crackle = MakeSliderField(this, QStringLiteral("Crackle"), 0, kStrengthMax,
                                                kCrackleStart, false, kStrengthDivisor);
    // Hiss passes no divisor: its field holds whole numbers from 0 to 100, while scratch and
    // crackle hold tenths of a percent.
    const SliderField hiss =
        MakeSliderField(this, QStringLiteral("Hiss"), 0, kHissMax, kHissStart, false);
    m_scratch = scratch.edit, m_crackle = crackle.edit, m_hiss = hiss.edit;
    // The order of the captions matters, because the checked id goes to the filter as it is: 0
    // off, 1 for 60 Hz, 2 for 50 Hz. The strip also picks its hum colour by that id.
    QGroupBox* humBox = MakeRadioBox(
        this, QStringLiteral("Hum"),
        {QStringLiteral("&OFF"), QStringLiteral("&60 Hz (US)"), QStringLiteral("&50 Hz (Europe)")},
        &m_hum);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep\nResidue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_strip = new CEzCleanStrip(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kStripMs);

    auto* sliders = new QHBoxLayout;
    for (const SliderField* f : {&scratch, &crackle, &hiss}) sliders->addLayout(f->column);
    sliders->addLayout(StackAboveStretch({humBox, m_keepResidue, m_bypass}));
    auto* top = new QVBoxLayout;
    top->addLayout(sliders, 1);
    top->addWidget(m_strip);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_scratch, m_crackle, m_hiss});
    connect(m_hum, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        // The bypass state is set before the parameters are sent again, whereas Keep Residue below
        // only sets its state and sends no parameters.
        SetBypass(on);
        ControlsToFilter();
    });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

bool CEzClean2::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    // The clock starts before the timer, so the first tick is measured from here and, at about 100
    // ms, passes the 95 ms test in OnTimer.
    m_lastUpdate.start();
    m_timer->start();
    FilterToControls();
    return true;
}

// No hum choice checked (a preset's value outside 0..2) sends "off".
bool CEzClean2::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_scratch->GetValue(), m_crackle->GetValue(), m_hiss->GetValue(),
                     std::max(m_hum->checkedId(), 0), 0, 0, 0, 0, 0, 0, 0});
    return true;
}

// Restores only the four parameters; the Bypass and Keep Residue boxes stay as the user left them.
void CEzClean2::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_scratch->SetValue(p[CEzCleanFilter::kScratch]);
    m_crackle->SetValue(p[CEzCleanFilter::kCrackle]);
    m_hiss->SetValue(p[CEzCleanFilter::kHiss]);
    CheckRadio(m_hum, p[CEzCleanFilter::kHum]);
}

void CEzClean2::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // Taken from the box again, so the run starts with what the window shows even if no click has
    // set it.
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}

// The clock restarts only on an update that is let through. If a late tick lands at 130 ms and the
// next at 200 ms, the gap of 70 ms is skipped, and the tick at 300 ms passes with 170 ms. A clock
// that was never started does not hold the update back.
void CEzClean2::OnTimer()
{
    if (m_lastUpdate.isValid() && m_lastUpdate.elapsed() < kMinStripMs) return;
    m_lastUpdate.start();
    UpdateStrip();
}

void CEzClean2::UpdateStrip()
{
    // With no filter, or one of another type, the cast gives null and m_activity keeps its last
    // values, which are then drawn again.
    if (auto* filter = dynamic_cast<CEzCleanFilter*>(GetFilter()))
        m_activity = filter->TakeActivity();
    m_strip->Advance(m_activity, m_hum->checkedId());
}

// The strip stops with the window; a close that only stops this window's run keeps it going.
void CEzClean2::closeEvent(QCloseEvent* event)
{
    // The base class goes first because it may refuse the close; only then does isAccepted tell
    // whether the window is really going.
    CFilterDialog::closeEvent(event);
    if (event->isAccepted()) m_timer->stop();
}
