// dialogs/filter/CrackleDlg.cpp — the narrow crackle filter window.
#include "CrackleDlg.h"

#include "EffectControls.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Sends a threshold and a size to the crackle filter and shows on a meter how many events it
// corrects. Here the window asks for the counts rather than being told: Run starts a timer around
// StartRun, and OnTimer collects the events since the previous tick. That works because the run
// pumps messages while it lasts. Bypass goes along with ControlsToFilter, whereas Keep Residue has
// its own path through SetKeepResidue.
CCrackleDlg::CCrackleDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

// The base deletes the filter before the window hides, and hiding takes the focus from an
// edit, which would send its value to that filter: the edits stop talking first.
CCrackleDlg::~CCrackleDlg()
{
    for (CNumEdit* edit : {m_threshold, m_size}) edit->disconnect(this);
}

void CCrackleDlg::BuildControls()
{
    m_threshold = new CNumEdit(this);
    m_size = new CNumEdit(this);
    m_thresholdSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_sizeSlider = new CMacSliderCtrl(Qt::Vertical, this);
    // The threshold is in tenths, so the range 5 to 100 means factors 0.5 to 10.0, starting at
    // 1.0.
    m_threshold->AttachSlider(m_thresholdSlider, 5, 100, 10, false, 1);
    m_size->AttachSlider(m_sizeSlider, 1, 15, 3, false, 1);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_meter = MakeLevelBar(this, kMeterMax, 0);
    m_timer = new QTimer(this);
    // The interval is set once here; the timer itself ticks only between start and stop in Run.
    m_timer->setInterval(kPollMs);

    QVBoxLayout* side = StackAboveStretch({m_keepResidue, m_bypass});
    auto* top = new QHBoxLayout;
    top->addLayout(
        SliderColumnsLayout(this, {{QStringLiteral("Threshold"), m_threshold, m_thresholdSlider},
                                   {QStringLiteral("Size"), m_size, m_sizeSlider}}),
        1);
    top->addLayout(side);
    auto* meterRow = new QFormLayout;
    meterRow->addRow(QStringLiteral("Events"), m_meter);
    LayOutOverSharedButtons(top)->insertLayout(1, meterRow);

    SendEditsToFilter({m_threshold, m_size});
    connect(m_bypass, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

bool CCrackleDlg::InitDialog()
{
    return InitDialogWithParams();
}

bool CCrackleDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_threshold->GetValue(), m_size->GetValue(), 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SetBypass(m_bypass->isChecked());
    return true;
}

void CCrackleDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_threshold->SetValue(p[0]);
    m_size->SetValue(p[1]);
}

void CCrackleDlg::Run()
{
    if (StopInsteadOfRun(false)) return;
    // ControlsToFilter does not include this setting, so it is handed over again for the run.
    SetKeepResidue(m_keepResidue->isChecked());
    if (!ControlsToFilter()) return;
    m_meter->setValue(0);
    // Started after the early returns, so a run that never begins leaves no timer ticking.
    // StartRun comes back when the run is over, and the timer is stopped then.
    m_timer->start();
    StartRun(kType, GetFilter());
    m_timer->stop();
}

void CCrackleDlg::OnTimer()
{
    auto* filter = dynamic_cast<CCrackleFilter*>(GetFilter());
    if (filter == nullptr) return;
    // The clamp keeps the bar moving on busy passages: 25000 events in one poll show as a full
    // 20000, where QProgressBar would ignore the larger number.
    m_meter->setValue(std::clamp(filter->TakeEventCount(), 0, kMeterMax));
}
