// dialogs/filter/PitchDlg.cpp — the change speed window.
#include "PitchDlg.h"

#include "EffectControls.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/tempo/PitchFilter.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiDocument.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using PitchF = CPitchFilter;

constexpr int kXMax = 1000;  // the plot's x axis over the selection
constexpr int kPoints = 4;
constexpr double kSlowest = 0.5, kFastest = 2.0;  // speed ratios "Set" may reach
constexpr double kMaxShownSeconds = 99 * 3600 + 59 * 60 + 59.999;

// Speeds here, in the edits and on the plot are whole hundredths of a percent, so 100 is 1 % and
// 1000 is 10 %.
struct RangeRow {
    const char* text;
    int yMin, yMax;
};
constexpr RangeRow kRanges[] = {
    {"+/- 1%", -100, 100},
    {"+/-10%", -1000, 1000},
    {"+100%, -50%", PitchF::kSpeedRange.min, PitchF::kSpeedRange.max},
};
// Index of the widest row. It is also the upper clamp limit for range indexes and the fallback for
// an invalid stored one, so it must stay the last index of kRanges.
constexpr int kFullRange = 2;

// Turns hundredths of a percent into a speed factor: 0 gives 1.0, 10000 gives 2.0 and -5000 gives
// 0.5.
double Ratio(int speed)
{
    return 1.0 + speed / 10000.0;
}

// The selection of the active wave view's active pane in seconds; negative without a view.
double SelectionSeconds()
{
    CWavorView* view = GetActiveWaveView();
    return view != nullptr ? view->ActivePane().GetSelectionSeconds() : -1.0;
}

// The time field's mask holds '.' as its decimal point; a ',' typed there is that point too, as
// in every number field of the program.
class PitchTimeCommaKey final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() != QStringLiteral(",")) return false;
        // The replacement goes to the same field and passes through this filter again, but its
        // text is "." and so it is let through instead of looping. sendEvent delivers at once,
        // which allows the event to live on the stack. Returning true afterwards swallows the
        // comma.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."));
        QCoreApplication::sendEvent(watched, &point);
        return true;
    }
};

bool WarnsOfLengthChange()
{
    return (settings::kWarningFlags.Read() & CPitch::kWarnLengthChangeBit) != 0;
}

// The data bytes of the recording at path; -1 when there is none or it cannot be read.
int64_t DataBytes(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) return -1;
    CWaveBuffer wave(4096, 4096);
    if (wave.OpenForRead(path, true) != 0) return -1;
    const int64_t bytes = wave.GetDataLength();
    wave.Close();
    return bytes;
}

// The length of what a selective run writes into: the destination's own file, or, before there
// is one, the source that the run makes it from.
int64_t DestinationBytes(const CWavorDoc* doc)
{
    if (doc == nullptr) return -1;
    // A destination with no data still counts as existing, since only -1 leads on to the source
    // file.
    const int64_t destination = DataBytes(doc->GetDestFileName());
    return destination >= 0 ? destination : DataBytes(doc->PathName());
}

}  // namespace

CPitch::CPitch(QWidget* parent) : CFilterDialog(kType, parent)
{
    UseSkinSet(2);
    BuildControls();
    ConnectControls();
}

void CPitch::BuildControls()
{
    auto speedField = [this] {
        return MakeSliderField(this, PitchF::kSpeedRange.min, PitchF::kSpeedRange.max, 0, false,
                               100, Qt::Horizontal);
    };
    const SliderField start = speedField(), end = speedField();
    m_start = start.edit, m_end = end.edit;
    auto* speeds = new QGridLayout;
    speeds->addWidget(new QLabel(QStringLiteral("Starting Pitch %"), this), 0, 0);
    speeds->addWidget(m_start, 0, 1);
    speeds->addWidget(start.slider, 0, 2);
    speeds->addWidget(new QLabel(QStringLiteral("Ending Pitch %"), this), 1, 0);
    speeds->addWidget(m_end, 1, 1);
    speeds->addWidget(end.slider, 1, 2);
    speeds->setColumnStretch(2, 1);

    QGroupBox* shapeBox = MakeRadioBox(
        this, QStringLiteral("Shape"),
        {QStringLiteral("Straight &Line"), QStringLiteral("C&urved"), QStringLiteral("C&onstant")},
        &m_shape);
    m_range = new QComboBox(this);
    for (const RangeRow& row : kRanges) m_range->addItem(QString::fromUtf8(row.text));
    auto* rangeBox = new QGroupBox(QStringLiteral("Pitch Range"), this);
    (new QVBoxLayout(rangeBox))->addWidget(m_range);

    m_time = new QLineEdit(this);
    // The mask fixes the position of each digit pair: hours at 0, minutes at 3, seconds at 6,
    // milliseconds at 9. ParseTime cuts the text at these offsets and OnSpin picks its step from
    // them, so all three must change together.
    m_time->setInputMask(QStringLiteral("99:99:99.999"));
    // The field is the parent of the event filter and deletes it with itself.
    m_time->installEventFilter(new PitchTimeCommaKey(m_time));
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_set = MakeButton(QStringLiteral("S&et"));
    auto* timeBox = new QGroupBox(QStringLiteral("Resulting Time"), this);
    auto* timeRow = new QHBoxLayout(timeBox);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    timeRow->addWidget(m_time);
    timeRow->addLayout(arrows);
    timeRow->addWidget(m_set);

    m_plotFrame = new QFrame(this);
    m_plotFrame->setFixedSize(360, 200);  // the plot is laid out for this size
    m_plot = new CCurveEditor(this);

    auto* side = new QVBoxLayout;
    side->addWidget(shapeBox);
    side->addWidget(rangeBox);
    side->addWidget(timeBox);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_plotFrame, 1);
    middle->addLayout(side);
    auto* controls = new QVBoxLayout;
    controls->addLayout(speeds);
    controls->addLayout(middle, 1);
    LayOutOverSharedButtons(controls);
}

void CPitch::ConnectControls()
{
    OnEditChanged(m_start, this, [this] { OnStartChanged(); });
    OnEditChanged(m_end, this, [this] { OnEndChanged(); });
    connect(m_shape, &QButtonGroup::idClicked, this, [this] { ApplyShape(); });
    // activated comes only from a user's choice, not from setCurrentIndex; FilterToControls
    // therefore calls ApplyRange itself.
    connect(m_range, &QComboBox::activated, this, [this](int index) { ApplyRange(index); });
    connect(m_set, &QPushButton::clicked, this, [this] { OnSet(); });
    connect(m_up, &QToolButton::clicked, this, [this] { OnSpin(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnSpin(-1); });
    connect(m_plot, &CCurveEditor::PointDragged, this, [this] { OnPointDragged(); });
}

bool CPitch::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    const RangeRow& full = kRanges[kFullRange];
    // The plot has to exist before FilterToControls, which sets its range and points. Points 1 and
    // 4 are the start and end speeds at the plot's edges; 2 and 3 are the inner points that shape
    // the curve.
    m_plot->Create(m_plotFrame, kPoints, 0, kXMax, full.yMin, full.yMax, CCurveEditor::kStraight);
    m_plot->SetPoint(1, 0, 0);
    m_plot->SetPoint(2, 250, 0);
    m_plot->SetPoint(3, 750, 0);
    m_plot->SetPoint(4, kXMax, 0);
    m_range->setCurrentIndex(kFullRange);
    FilterToControls();
    return true;
}

int CPitch::GetShape() const
{
    // With no button checked the id is -1, which counts as the straight line.
    const int shape = m_shape->checkedId();
    return shape == kCurved || shape == kConstant ? shape : kStraightLine;
}

bool CPitch::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    const int start = m_start->GetValue();
    const CCurveEditor::Point p2 = m_plot->GetPoint(2), p3 = m_plot->GetPoint(3);
    // The filter draws any shape but the straight line as a Bezier through the inner speeds:
    // a constant speed keeps them at the start's.
    const bool constant = GetShape() == kConstant;
    // The end speeds come from the edits and the inner points from the plot, so both must be up to
    // date before this is called. For a constant speed of 500 both inner speeds go out as 500,
    // whatever the plot holds.
    SetFilterParams({start, m_end->GetValue(), GetShape(), p2.x, constant ? start : p2.y, p3.x,
                     constant ? start : p3.y, m_range->currentIndex(), 0, 0, 0});
    return true;
}

void CPitch::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    // The parameters are fetched before any control changes, because ApplyRange below already
    // sends the window's state to the filter while the inner points are still the old ones. The
    // closing ApplyShape sends the complete state again.
    const auto p = GetFilter()->GetParams();
    m_start->SetValue(p[PitchF::kStartSpeed]);
    m_end->SetValue(p[PitchF::kEndSpeed]);
    CheckRadio(m_shape, std::clamp(p[PitchF::kCurve], 0, 2));
    const int range = p[PitchF::kPitchRange] >= 0 && p[PitchF::kPitchRange] <= kFullRange
                          ? p[PitchF::kPitchRange]
                          : kFullRange;
    m_range->setCurrentIndex(range);
    // The range goes in before the stored points, since changing it clamps the points the plot
    // holds at that moment.
    ApplyRange(range);
    m_plot->SetPoint(2, p[PitchF::kInnerPosition1], p[PitchF::kInnerSpeed1]);
    m_plot->SetPoint(3, p[PitchF::kInnerPosition2], p[PitchF::kInnerSpeed2]);
    SetEndPoints(m_start->GetValue(), m_end->GetValue());
    ApplyShape();
}

void CPitch::SetPlotMode(int mode)
{
    // Changing the mode means creating the plot again, so range and points are saved first and put
    // back after. Indexes 0 to 4 are copied, hence one more element than there are points.
    CCurveEditor::Point points[kPoints + 1];
    for (int i = 0; i <= kPoints; ++i) points[i] = m_plot->GetPoint(i);
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    m_plot->GetRange(&xMin, &xMax, &yMin, &yMax);
    m_plot->Create(m_plotFrame, kPoints, xMin, xMax, yMin, yMax, mode);
    for (int i = 0; i <= kPoints; ++i) m_plot->SetPoint(i, points[i].x, points[i].y);
}

void CPitch::SetEndPoints(int start, int end)
{
    m_plot->SetPoint(1, 0, start);
    m_plot->SetPoint(4, kXMax, end);
}

void CPitch::ApplyShape()
{
    const int shape = GetShape();
    const bool curved = shape == kCurved, constant = shape == kConstant;
    // The time is worked out from the start and end speeds alone and takes no account of the inner
    // points of a curve, so it cannot be edited for that shape.
    for (QWidget* w : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_up),
                       static_cast<QWidget*>(m_down)})
        w->setEnabled(!curved);
    // The end is matched to the start before SetPlotMode, which carries the current points over
    // into the new plot.
    if (constant) {
        m_end->SetValue(m_start->GetValue());
        SetEndPoints(m_start->GetValue(), m_end->GetValue());
    }
    m_end->DisableWithBuddy(constant);
    SetPlotMode(curved ? CCurveEditor::kBezier : CCurveEditor::kStraight);
    RefreshPlot();
    ControlsToFilter();
}

void CPitch::ApplyRange(int index)
{
    // The clamp also covers a combo box index of -1, which becomes the first row.
    const RangeRow& row = kRanges[std::clamp(index, 0, kFullRange)];
    m_plot->SetRange(0, kXMax, row.yMin, row.yMax);  // the points are clamped
    update();
    // Inner speeds are read from the plot, so after a switch to a narrower range the filter gets
    // the clamped ones: 2500 becomes 1000 under +/-10%. The start and end still come from the
    // edits.
    ControlsToFilter();
}

void CPitch::RefreshPlot()
{
    m_plotFrame->update();
    ShowResultingTime();
}

void CPitch::OnStartChanged()
{
    if (GetShape() == kConstant) m_end->SetValue(m_start->GetValue());
    SetEndPoints(m_start->GetValue(), m_end->GetValue());
    RefreshPlot();
    ControlsToFilter();
}

void CPitch::OnEndChanged()
{
    if (GetShape() == kConstant) {  // the end follows the start
        m_end->SetValue(m_start->GetValue());
        return;
    }
    m_plot->SetPoint(4, kXMax, m_end->GetValue());
    RefreshPlot();
    ControlsToFilter();
}

void CPitch::OnPointDragged()
{
    // Here the plot leads and the edits follow, the reverse of OnStartChanged. For a constant
    // speed both end points are put at the start's height before point 4 is read, so dragging the
    // end alone has no lasting effect.
    m_start->SetValue(m_plot->GetPoint(1).y);
    if (GetShape() == kConstant) SetEndPoints(m_start->GetValue(), m_start->GetValue());
    m_end->SetValue(m_plot->GetPoint(4).y);
    ShowResultingTime();
    ControlsToFilter();
}

QString CPitch::FormatTime(double seconds)
{
    // Negative times show as zero and long ones stop at 99:59:59.999, the most the mask can hold.
    // Milliseconds are cut off, not rounded: 3725.5 seconds gives 01:02:05.500.
    seconds = std::clamp(seconds, 0.0, kMaxShownSeconds);
    const long whole = long(seconds);
    const long ms = long((seconds - double(whole)) * 1000.0);
    return QString::asprintf("%02ld:%02ld:%02ld.%03ld", whole / 3600, whole / 60 % 60, whole % 60,
                             ms);
}

double CPitch::ParseTime(const QString& text)
{
    // Blanks left by the mask are trimmed, and a part without digits converts to 0, so an empty
    // field yields 0, which OnSet ignores. "01:02:05.500" gives 3600 + 120 + 5.5 = 3725.5.
    const double hours = text.left(2).trimmed().toInt();
    const double minutes = text.mid(3, 2).trimmed().toInt();
    const double seconds = text.mid(6).trimmed().toDouble();
    return hours * 3600 + minutes * 60 + seconds;
}

void CPitch::ShowResultingTime()
{
    const double length = SelectionSeconds();
    if (length < 0) {
        m_time->clear();
        return;
    }
    // A selection of 60 seconds going from 0 % to 100 % has the ratios 1 and 2, a mean of 1.5 and
    // so a resulting time of 40 seconds.
    const double mean = (Ratio(m_start->GetValue()) + Ratio(m_end->GetValue())) / 2;
    m_time->setText(FormatTime(length / mean));
}

void CPitch::OnSet()
{
    const double length = SelectionSeconds();
    const double wanted = ParseTime(m_time->text());
    if (length <= 0 || wanted <= 0) return;
    const double s = Ratio(m_start->GetValue()), e = Ratio(m_end->GetValue());
    // Both ends move by the same amount, which keeps the slope between them. To bring 60 seconds
    // to 48 the mean must be 1.25; from 0 % and 10 % the mean is 1.05, so the shift is 0.2 and the
    // ends become 20 % and 30 %.
    const double shift = length / wanted - (s + e) / 2;
    // The limits can keep the wanted time out of reach: 60 seconds to 20 would need a ratio of 3,
    // but both ends stop at 2. RefreshPlot then replaces the typed time with the 30 seconds really
    // obtained.
    const double s1 = std::clamp(s + shift, kSlowest, kFastest);
    const double e1 = std::clamp(e + shift, kSlowest, kFastest);
    // The edits round half away from below (so -50 % shows as -49.99 %); the plot truncates.
    m_start->SetValue(int(std::trunc((s1 - 1) * 10000 + 0.5)));
    m_end->SetValue(int(std::trunc((e1 - 1) * 10000 + 0.5)));
    SetEndPoints(int(std::trunc((s1 - 1) * 10000)), int(std::trunc((e1 - 1) * 10000)));
    RefreshPlot();
    ControlsToFilter();
}

void CPitch::OnSpin(int direction)
{
    // The base step is 0.01 % in the narrowest range and 0.1 % in the others. A caret by the
    // seconds multiplies it by 10 and one by the minutes by 100; anywhere else it stays as it is.
    // With the caret at 6 under +/-10% a click changes both speeds by 1 %. The up arrow raises the
    // speed and so shortens the time.
    int step = m_range->currentIndex() == 0 ? 1 : 10;
    const int caret = m_time->cursorPosition();
    if (caret >= 5 && caret <= 7)
        step *= 10;
    else if (caret == 3 || caret == 4)
        step *= 100;
    step *= direction;
    m_start->SetValue(m_start->GetValue() + step);
    m_end->SetValue(m_end->GetValue() + step);
    SetEndPoints(m_start->GetValue(), m_end->GetValue());
    RefreshPlot();
    ControlsToFilter();
}

void CPitch::Run()
{
    if (StopInsteadOfRun()) return;
    CWavorView* view = GetActiveWaveView();
    if (view == nullptr || !ControlsToFilter()) return;
    // The warning is for a destination whose length the run really changed (0 % keeps it).
    const QPointer<CWavorDoc> doc = view->GetDocument();
    // Measuring opens files, so it is left out for previews and when the warning is switched off.
    const bool measure = WarnsOfLengthChange() && !IsPreviewing();
    // The length must be taken before the run, which may create or change the destination. If
    // neither file can be read now or later, both values are -1 and no warning appears.
    const int64_t before = measure ? DestinationBytes(doc) : -1;
    const int result = StartRun(kType, GetFilter());
    // Whether the run wrote into the destination at its place: its filter was told so.
    const bool selective = GetFilter() && GetFilter()->RunContext().selective;
    if (result != 0 && measure && selective && doc && before != DestinationBytes(doc))
        ShowMessageId(kStringPitchLengthChanged, Msg::Ok | Msg::IconWarning);
}
