// dialogs/filter/SweeperDlg.cpp — the filter sweeper window.
#include "SweeperDlg.h"

#include "EffectControls.h"

#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/UiDocument.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kSweeperLowestHz = 10, kHighestHz = 20000;
}  // namespace

CSweeper::CSweeper(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CSweeper::BuildControls()
{
    const SliderField start = MakeSliderField(this, QStringLiteral("Start Freq"), kSweeperLowestHz,
                                              kHighestHz, 2000, true);
    const SliderField stop = MakeSliderField(this, QStringLiteral("Stop Freq"), kSweeperLowestHz,
                                             kHighestHz, 4000, true);
    m_start = start.edit;
    m_stop = stop.edit;
    QGroupBox* filterBox = MakeRadioBox(
        this, QStringLiteral("Filter Type"),
        {QStringLiteral("&Low Pass"), QStringLiteral("&High Pass"), QStringLiteral("&Notch")},
        &m_filterKind);
    QGroupBox* sweepBox = MakeRadioBox(
        this, QStringLiteral("Sweep Type"),
        {QStringLiteral("L&inear"), QStringLiteral("L&ogarithmic"), QStringLiteral("&Exponential")},
        &m_sweepKind);
    CheckRadio(m_filterKind, -1);  // a fresh window has no filter type chosen

    auto* top = new QHBoxLayout;
    top->addLayout(start.column);
    top->addLayout(stop.column);
    QVBoxLayout* side = StackAboveStretch({filterBox, sweepBox});
    top->addLayout(side);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_start, m_stop});
    // Linear and logarithmic take effect at once; the other choices at the next run.
    connect(m_sweepKind, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 0 || id == 1) ControlsToFilter();
    });
}

bool CSweeper::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    CheckRadio(m_sweepKind, 0);
    InitFilterParams();
    FilterToControls();
    return true;
}

bool CSweeper::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_start->GetValue(), m_stop->GetValue(), m_filterKind->checkedId(),
                     std::max(m_sweepKind->checkedId(), 0), 0, 0, 0, 0, 0, 0, 0});
    return true;
}

void CSweeper::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_start->SetValue(p[0]);
    m_stop->SetValue(p[1]);
    CheckRadio(m_filterKind, p[2]);
    CheckRadio(m_sweepKind, p[3]);
}

void CSweeper::Run()
{
    if (StopInsteadOfRun()) return;
    // The sweep spans the selection of a wave window: nothing to do without one.
    if (GetActiveWaveView() == nullptr) return;
    if (!ControlsToFilter()) return;
    StartRun(kType, GetFilter());
}
