// dialogs/filter/DeClipperDlg.cpp — the de-clipper window.
#include "DeClipperDlg.h"

#include "EffectControls.h"
#include "filters/clicks/DeClipperFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

// Sets the de-clipper's threshold, strength and slope and shows how many clips it has fixed. Edits
// and Run send the three values through ControlsToFilter, with the bypass handled apart from them.
// While the filter works it reports through ShowClipsFixed, which queues each count for ShowCount
// on the GUI thread. After the run, Run delivers what is still queued and then reads the final
// count from the filter itself.
CDeClipper::CDeClipper(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

// The base deletes the filter before the window hides, and hiding takes the focus from an
// edit, which would send its value to that filter: the edits stop talking first.
CDeClipper::~CDeClipper()
{
    for (CNumEdit* edit : {m_threshold, m_strength, m_slope}) edit->disconnect(this);
}

void CDeClipper::BuildControls()
{
    m_threshold = new CNumEdit(this);
    m_strength = new CNumEdit(this);
    m_slope = new CNumEdit(this);
    m_thresholdSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_strengthSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_slopeSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_threshold->AttachSlider(m_thresholdSlider, 10, 100, 70, false, 1);
    m_strength->AttachSlider(m_strengthSlider, 1, 6, 2, false, 1);
    // The slope is held in thousandths because parameters are whole numbers: 0 to 500 stands for 0
    // to 0.5, and the start value 20 for 0.02.
    m_slope->AttachSlider(m_slopeSlider, 0, 500, 20, false, 1000);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* countFrame = new QGroupBox(QStringLiteral("Total Clips Fixed:"), this);
    m_clipsFixed = new QLabel(QStringLiteral("0"), countFrame);
    m_clipsFixed->setAlignment(Qt::AlignCenter);
    m_clipsFixed->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Both colours are fixed together, so the count stays black on white whatever palette the
    // desktop uses.
    m_clipsFixed->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    m_clipsFixed->setFont(font);
    auto* countLayout = new QVBoxLayout(countFrame);
    countLayout->addWidget(m_clipsFixed);

    QVBoxLayout* side = StackAboveStretch({countFrame, m_bypass});
    auto* top = new QHBoxLayout;
    top->addLayout(
        SliderColumnsLayout(this, {{QStringLiteral("Threshold"), m_threshold, m_thresholdSlider},
                                   {QStringLiteral("Strength"), m_strength, m_strengthSlider},
                                   {QStringLiteral("Slope"), m_slope, m_slopeSlider}}),
        1);
    top->addLayout(side);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_threshold, m_strength, m_slope});
    ConnectBypass(m_bypass);
}

bool CDeClipper::InitDialog()
{
    return InitDialogWithParams();
}

bool CDeClipper::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Slope is parameter 3, so the 0 after strength holds the place of parameter 2. Without it the
    // slope would arrive in the wrong slot.
    SetFilterParams({m_threshold->GetValue(), m_strength->GetValue(), 0, m_slope->GetValue(), 0, 0,
                     0, 0, 0, 0, 0});
    return true;
}

void CDeClipper::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_threshold->SetValue(p[CDeClipperFilter::kThreshold]);
    m_strength->SetValue(p[CDeClipperFilter::kStrength]);
    m_slope->SetValue(p[CDeClipperFilter::kSlope]);
}

void CDeClipper::Run()
{
    if (StopInsteadOfRun(false)) return;
    if (!ControlsToFilter()) return;
    // The bypass is not among the parameters sent above, so it is passed on by itself before the
    // start.
    SetBypass(m_bypass->isChecked());
    // The old count is cleared once the settings have reached the filter, and before the start, so
    // that it cannot overwrite a count from the new run.
    ShowCount(0);
    StartRun(kType, GetFilter());
    // Reports still queued are older than the filter's final count, which is shown last.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The cast gives null if the filter is gone or of another type, and the label then keeps the
    // last count reported.
    if (auto* filter = dynamic_cast<CDeClipperFilter*>(GetFilter()))
        ShowCount(filter->GetClipsFixed());
}

void CDeClipper::ShowCount(int count)
{
    m_clipsFixed->setText(QString::number(count));
}

// The count is copied into the queued call, so the filter can go on counting without waiting for
// the label to be redrawn.
void CDeClipper::ShowClipsFixed(int count)
{
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this, [this, count] { ShowCount(count); }, Qt::QueuedConnection);
}
