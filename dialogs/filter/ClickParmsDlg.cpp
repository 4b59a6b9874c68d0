// dialogs/filter/ClickParmsDlg.cpp — the expert impulse filter window.
#include "ClickParmsDlg.h"

#include "EffectControls.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Turns three slider-backed edits, four radio buttons and some check boxes into one list of filter
// parameters, and shows the running filter's click counts on a meter and in two number boxes. A
// click on a button or box goes through ControlsToFilter; FilterToControls carries values the
// other way, and both give up when there is no filter. Run sends the controls once more before it
// starts. Reports come in through ShowClickStats, which queues them for ShowStats, so Run empties
// that queue before it writes the final total.
CClickParms::CClickParms(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

// The base deletes the filter before the window hides, and hiding takes the focus from an
// edit, which would send its value to that filter: the edits stop talking first.
CClickParms::~CClickParms()
{
    // This cuts the edits' connections to the window and leaves their other connections alone. An
    // edit added to SendEditsToFilter belongs in this list too.
    for (CNumEdit* edit : {m_threshold, m_size, m_tracking}) edit->disconnect(this);
}

void CClickParms::BuildControls()
{
    m_threshold = new CNumEdit(this);
    m_size = new CNumEdit(this);
    m_tracking = new CNumEdit(this);
    m_thresholdSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_sizeSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_trackingSlider = new CMacSliderCtrl(Qt::Vertical, this);
    using F = CClickFilter;
    // Limits and start values come from the filter's own table, so a range changed there reaches
    // the sliders without an edit here.
    const auto attach = [](CNumEdit* edit, CMacSliderCtrl* slider, const F::Range& r) {
        edit->AttachSlider(slider, r.min, r.max, r.def, false, 1);
    };
    attach(m_threshold, m_thresholdSlider, F::kRanges[F::kThreshold]);
    attach(m_size, m_sizeSlider, F::kRanges[F::kSize]);
    attach(m_tracking, m_trackingSlider, F::kRanges[F::kTracking]);

    auto* typeBox = new QGroupBox(QStringLiteral("Recording Type"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    m_type = new QButtonGroup(this);
    const char* types[] = {"&78's", "&Vinyl LP", "&HQ Mode", "&Universal"};
    // The loop index becomes the button id, and that id is sent as the recording type. Reordering
    // the captions would therefore change what each one selects: "&HQ Mode" is type 2.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(types[i]), typeBox);
        m_type->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    m_type->button(F::kRanges[F::kRecordingType].def)->setChecked(true);
    m_soloBrass = new QCheckBox(QStringLiteral("Solo/&Brass"), this);
    // The box is the inverse of the parameter: a default of 0 for kPredictAlways starts it ticked.
    m_soloBrass->setChecked(F::kRanges[F::kPredictAlways].def == 0);
    m_showThreshold = new QCheckBox(QStringLiteral("Show Threshold"), this);
    // Though hidden, the box stays wired, and its state still travels as parameter 6 in both
    // directions.
    m_showThreshold->hide();
    m_bypass = new QCheckBox(QStringLiteral("B&ypass"), this);

    m_meter = MakeLevelBar(this, kMeterMax, 0);
    m_rate = new QLineEdit(QStringLiteral("0"), this);
    m_total = new QLineEdit(QStringLiteral("0"), this);
    for (QLineEdit* number : {m_rate, m_total}) {
        number->setReadOnly(true);
        number->setEnabled(false);  // live only while a run reports
    }

    QVBoxLayout* side = StackAboveStretch({typeBox, m_soloBrass, m_showThreshold, m_bypass});
    auto* top = new QHBoxLayout;
    top->addLayout(
        SliderColumnsLayout(this, {{QStringLiteral("Threshold"), m_threshold, m_thresholdSlider},
                                   {QStringLiteral("Size"), m_size, m_sizeSlider},
                                   {QStringLiteral("Tracking"), m_tracking, m_trackingSlider}}),
        1);
    top->addLayout(side);
    auto* stats = new QFormLayout;
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_meter, 1);
    rateRow->addWidget(m_rate);
    stats->addRow(QStringLiteral("Clicks/sec"), rateRow);
    stats->addRow(QStringLiteral("&Total Fixed"), m_total);
    LayOutOverSharedButtons(top)->insertLayout(1, stats);

    SendEditsToFilter({m_threshold, m_size, m_tracking});
    // idClicked and clicked are emitted for the user's clicks but not for setChecked, so
    // FilterToControls can set these buttons without sending half-updated values back to the
    // filter.
    connect(m_type, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    for (QCheckBox* box : {m_soloBrass, m_showThreshold})
        connect(box, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        SetBypass(on);
        ControlsToFilter();
    });
}

bool CClickParms::InitDialog()
{
    return InitDialogWithParams();
}

bool CClickParms::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The values go by position, so the zeros hold the places of parameters 3 and 7 to 10.
    // checkedId is -1 when no button is checked, which max turns into type 0.
    SetFilterParams({m_threshold->GetValue(), m_size->GetValue(), std::max(m_type->checkedId(), 0),
                     0, m_tracking->GetValue(), m_soloBrass->isChecked() ? 0 : 1,
                     m_showThreshold->isChecked() ? 1 : 0, 0, 0, 0, 0});
    SetBypass(m_bypass->isChecked());
    return true;
}

void CClickParms::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_threshold->SetValue(p[CClickFilter::kThreshold]);
    m_size->SetValue(p[CClickFilter::kSize]);
    m_tracking->SetValue(p[CClickFilter::kTracking]);
    // button returns null for an unknown id, so the clamp keeps the call valid: a stored type of 7
    // checks button 3.
    m_type->button(std::clamp(p[CClickFilter::kRecordingType], 0, 3))->setChecked(true);
    m_showThreshold->setChecked(p[CClickFilter::kShowThreshold] != 0);
    m_soloBrass->setChecked(p[CClickFilter::kPredictAlways] == 0);
}

void CClickParms::Run()
{
    if (StopInsteadOfRun(true)) return;
    ShowStats(0, 0);
    if (!ControlsToFilter()) return;
    m_rate->setEnabled(true);
    m_total->setEnabled(true);
    StartRun(kType, GetFilter());
    // Reports still queued are older than the filter's final total, which is shown last.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The filter is fetched again after the run. If it is gone or of another type, the cast gives
    // null and the last reported total stays on view.
    if (auto* filter = dynamic_cast<CClickFilter*>(GetFilter()))
        m_total->setText(QString::number(m_nTotal = filter->GetTotalFixed()));
    m_rate->setEnabled(false);
    m_total->setEnabled(false);
}

void CClickParms::ShowStats(int perSecond, int total)
{
    m_nTotal = total;
    // QProgressBar ignores a value outside its range, so the rate is clamped for the bar. At 250
    // clicks per second the bar stands at 200 while the text reads 250.
    m_meter->setValue(std::clamp(perSecond, 0, kMeterMax));
    m_rate->setText(QString::number(perSecond));
    m_total->setText(QString::number(total));
}

void CClickParms::ShowClickStats(int, int clicksPerSecond, double, int total)
{
    // The filter has already started its next interval (it clears its count before calling).
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this, [this, clicksPerSecond, total] { ShowStats(clicksPerSecond, total); },
        Qt::QueuedConnection);
}
