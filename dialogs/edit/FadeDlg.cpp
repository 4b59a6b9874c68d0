// dialogs/edit/FadeDlg.cpp — the fade window and its run.
#include "FadeDlg.h"

#include "EditDialogPresets.h"
#include "document/WavorDoc.h"
#include "engine/FadeCurve.h"
#include "engine/RunGlobals.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/SubclassControl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
// clang-format off
constexpr int kStartBarId    = 1130;
constexpr int kStopBarId     = 1126;
constexpr int kPointCount    = 4;     // points 1 .. 4 (the editor counts from 1)
constexpr int kXMax          = 1000;
// clang-format on

struct PointValues {
    int x2 = 250, y2 = 0, x3 = 750, y3 = 0;
};

QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, const char* text, int id)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text));
    group->addButton(radio, id);
    layout->addWidget(radio);
    return radio;
}

}  // namespace

CFade::CFade(CWavorDoc* doc, int type, QWidget* parent)
    : CFancyDialog(parent), m_doc(doc), m_nType(type)
{
    setWindowTitle(QStringLiteral("Fade"));
    BuildControls();
    InitSkin();
    // Built before the preset is read, so the editor exists when the points are set.
    m_curve->Create(m_frame, kPointCount, 0, kXMax, kMinLevel, kMaxLevel, m_nSlope);
    std::vector<int> values = {0, 0, kLogarithmic, m_nType, 250, 0, 750, 0, 1};
    m_presets->LoadDefault(values);
    const int type0 = m_nType;  // the command's type wins over the preset's
    LoadValues(values);
    ChooseType(type0);
    ApplySlope();
}

CFade::~CFade() = default;

void CFade::BuildControls()
{
    m_types = new QButtonGroup(this);
    m_slopes = new QButtonGroup(this);
    auto* typeBox = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    AddRadio(m_types, typeLayout, "&Fade In", kFadeIn);
    AddRadio(m_types, typeLayout, "Fade &Out", kFadeOut);
    AddRadio(m_types, typeLayout, "&Adjustable", kAdjustable);
    auto* slopeBox = new QGroupBox(QStringLiteral("Slope"), this);
    auto* slopeLayout = new QVBoxLayout(slopeBox);
    AddRadio(m_slopes, slopeLayout, "&Linear", kLinear);
    AddRadio(m_slopes, slopeLayout, "Lo&garithmic", kLogarithmic);
    AddRadio(m_slopes, slopeLayout, "&Curve", kCurve);
    connect(m_types, &QButtonGroup::idClicked, this, [this](int id) { ChooseType(id); });
    connect(m_slopes, &QButtonGroup::idClicked, this, [this](int id) { ChooseSlope(id); });

    m_start = new CNumEdit(this);
    m_stop = new CNumEdit(this);
    m_startBar = new QScrollBar(Qt::Horizontal, this);
    m_stopBar = new QScrollBar(Qt::Horizontal, this);
    SetControlId(m_startBar, kStartBarId);
    SetControlId(m_stopBar, kStopBarId);
    m_start->AttachScrollBar(kStartBarId, kMinLevel, kMaxLevel, 0, false, 100);
    m_stop->AttachScrollBar(kStopBarId, kMinLevel, kMaxLevel, 0, false, 100);
    for (CNumEdit* edit : {m_start, m_stop}) {
        edit->setMinimumWidth(70);
        connect(edit, &CNumEdit::Scrolled, this, [this] { OnLevelEdited(); });
        connect(edit, &QLineEdit::textEdited, this, [this] { OnLevelEdited(); });
    }
    auto* levels = new QGridLayout;
    levels->addWidget(new QLabel(QStringLiteral("Start Level (dB)"), this), 0, 0);
    levels->addWidget(m_start, 0, 1);
    levels->addWidget(m_startBar, 1, 0, 1, 2);
    levels->addWidget(new QLabel(QStringLiteral("Stop Level (dB)"), this), 2, 0);
    levels->addWidget(m_stop, 2, 1);
    levels->addWidget(m_stopBar, 3, 0, 1, 2);

    m_range = new QComboBox(this);
    m_range->addItems({QStringLiteral("+20/-100dB"), QStringLiteral("+20/-20dB"),
                       QStringLiteral("+/-10dB"), QStringLiteral("+/-3dB")});
    connect(m_range, &QComboBox::activated, this, [this](int index) { ChooseGainRange(index); });
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("Gain Range"), this));
    rangeRow->addWidget(m_range, 1);

    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFixedSize(400, 220);
    m_curve = new CCurveEditor(this);
    connect(m_curve, &CCurveEditor::PointDragged, this, [this](int i) { OnPointDragged(i); });

    m_presets = new CEditDialogPresets(QStringLiteral("FADE"), kPresetValues, this);
    m_presets->SetCurrent([this] { return CurrentValues(); });
    m_presets->SetOnChosen([this](const std::vector<int>& values) { LoadValues(values); });
    QHBoxLayout* presetRow = m_presets->MakeRow();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset "), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(typeBox);
    left->addWidget(slopeBox);
    left->addLayout(levels);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_frame);
    right->addLayout(rangeRow);
    right->addLayout(presetRow);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

QRadioButton* CFade::TypeButton(int type) const
{
    return static_cast<QRadioButton*>(m_types->button(type));
}

QRadioButton* CFade::SlopeButton(int slope) const
{
    return static_cast<QRadioButton*>(m_slopes->button(slope));
}

void CFade::GainRangeOf(int index, int& yMin, int& yMax)
{
    switch (index) {
        case 0:
            yMin = kMinLevel, yMax = kMaxLevel;
            break;
        case 1:
            yMin = -2000, yMax = 2000;
            break;
        case 2:
            yMin = -1000, yMax = 1000;
            break;
        default:
            yMin = -300, yMax = 300;
            break;
    }
}

void CFade::EnableLevels(bool enable)
{
    for (QWidget* control : {static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_stop),
                             static_cast<QWidget*>(m_startBar), static_cast<QWidget*>(m_stopBar)})
        control->setEnabled(enable);
}

void CFade::SetLevels(int start, int stop)
{
    m_start->SetValue(start);
    m_stop->SetValue(stop);
}

void CFade::SetEndPoints()
{
    m_curve->SetPoint(1, 0, m_start->GetValue());
    m_curve->SetPoint(kPointCount, kXMax, m_stop->GetValue());
}

void CFade::ShowType()
{
    if (QAbstractButton* button = m_types->button(m_nType)) button->setChecked(true);
    switch (m_nType) {
        case kFadeIn:
            setWindowTitle(LoadStringId(kStringFadeIn));
            EnableLevels(false);
            break;
        case kFadeOut:
            setWindowTitle(LoadStringId(kStringFadeOut));
            EnableLevels(false);
            break;
        case kAdjustable:
            setWindowTitle(LoadStringId(kStringGainChange));
            EnableLevels(true);
            break;
        default:
            EnableLevels(true);
            break;
    }
}

void CFade::ChooseType(int type)
{
    m_nType = type;
    if (type == kFadeIn) SetLevels(kMinLevel, 0);
    if (type == kFadeOut) SetLevels(0, kMinLevel);
    ShowType();
    SetEndPoints();
    m_curve->Invalidate();
}

void CFade::RecreateCurve(int yMin, int yMax, int mode)
{
    // The editor forgets its points when it is set up again: carry them over.
    std::vector<CCurveEditor::Point> points;
    for (int i = 0; i <= kPointCount; ++i) points.push_back(m_curve->GetPoint(i));
    m_curve->Create(m_frame, kPointCount, 0, kXMax, yMin, yMax, mode);
    for (int i = 0; i <= kPointCount; ++i)
        m_curve->SetPoint(i, points[size_t(i)].x, points[size_t(i)].y);
}

void CFade::ApplySlope()
{
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    m_curve->GetRange(&xMin, &xMax, &yMin, &yMax);
    RecreateCurve(yMin, yMax, m_nSlope);
    // Linear and logarithmic slopes change the amplitude, not the level in dB: the editor draws
    // what the run applies. The curve slope is a Bezier in dB, which the editor draws itself.
    if (m_nSlope == kCurve)
        m_curve->SetShape({});
    else
        m_curve->SetShape([this](double t) { return AppliedLevelAt(t); });
    SetEndPoints();  // the levels as the controls hold them now
    if (QAbstractButton* button = m_slopes->button(m_nSlope)) button->setChecked(true);
    m_curve->Invalidate();
}

void CFade::ChooseSlope(int slope)
{
    m_nSlope = slope;
    const int start = m_start->GetValue(), stop = m_stop->GetValue();
    if (slope == kCurve) {
        m_curve->SetPoint(2, 250, start + (stop - start) / 4);
        m_curve->SetPoint(3, 750, start + 3 * (stop - start) / 4);
    } else if (slope == kLogarithmic) {
        if (m_nType == kFadeIn) {
            m_curve->SetPoint(2, 900, start);
            m_curve->SetPoint(3, kXMax, start);
        } else {
            m_curve->SetPoint(2, 0, stop);
            m_curve->SetPoint(3, 100, stop);
        }
    }
    ApplySlope();
}

void CFade::ChooseGainRange(int index)
{
    m_nGainRange = index;
    if (m_range->currentIndex() != index) m_range->setCurrentIndex(index);
    int yMin = 0, yMax = 0;
    GainRangeOf(index, yMin, yMax);
    m_curve->SetRange(0, kXMax, yMin, yMax);
    m_curve->Invalidate();
}

void CFade::Reset()
{
    SetLevels(0, 0);
    m_curve->SetPoint(1, 0, 0);
    m_curve->SetPoint(2, 250, 0);
    m_curve->SetPoint(3, 750, 0);
    m_curve->SetPoint(kPointCount, kXMax, 0);
    m_curve->Invalidate();
}

void CFade::OnLevelEdited()
{
    SetEndPoints();
    m_curve->Invalidate();
}

void CFade::OnPointDragged(int index)
{
    const CCurveEditor::Point point = m_curve->GetPoint(index);
    if (index == 1) m_start->SetValue(point.y);
    if (index == kPointCount) m_stop->SetValue(point.y);
}

std::vector<int> CFade::CurrentValues() const
{
    const CCurveEditor::Point p2 = m_curve->GetPoint(2), p3 = m_curve->GetPoint(3);
    return {m_start->GetValue(), m_stop->GetValue(), m_nSlope, m_nType, p2.x, p2.y, p3.x, p3.y,
            m_nGainRange};
}

void CFade::LoadValues(const std::vector<int>& values)
{
    if (values.size() < size_t(kPresetValues)) return;
    m_nType = values[3];
    ShowType();
    SetLevels(values[0], values[1]);
    ChooseGainRange(values[8] >= 0 && values[8] <= 3 ? values[8] : 1);
    m_curve->SetPoint(2, values[4], values[5]);
    m_curve->SetPoint(3, values[6], values[7]);
    SetEndPoints();
    m_nSlope = values[2] >= kLinear && values[2] <= kCurve ? values[2] : kLogarithmic;
    // A stored linear slope is applied the way the logarithmic one places its inner points.
    if (m_nSlope == kLinear) {
        const int slope = m_nSlope;
        ChooseSlope(kLogarithmic);
        m_nSlope = slope;
    }
    ApplySlope();
}

CFade::Run CFade::RunValues() const
{
    Run run;
    const double startDb = m_start->GetValue() / 100.0;
    const double stopDb = m_stop->GetValue() / 100.0;
    run.control1 = m_curve->GetPoint(2).y / 100.0;
    run.control2 = m_curve->GetPoint(3).y / 100.0;
    if (m_nSlope == kCurve) {
        run.curve = 11;
        run.startGain = startDb;
        run.endGain = stopDb;
        return run;
    }
    run.startGain = std::pow(10.0, startDb / 20.0);
    run.endGain = std::pow(10.0, stopDb / 20.0);
    const bool logarithmic = m_nSlope == kLogarithmic;
    run.curve = !logarithmic ? 1 : run.endGain < run.startGain ? 3 : 2;
    return run;
}

double CFade::AppliedLevelAt(double t) const
{
    const Run run = RunValues();
    const double gain =
        FadeGain(run.curve, run.startGain, run.endGain, t, run.control1, run.control2);
    return gain > 0.0 ? 2000.0 * std::log10(gain) : double(kMinLevel);
}

bool CFade::RunFade()
{
    if (!m_doc) return false;
    // The document fades its selection; a stop or a failure keeps the window open. The window's
    // title names the fade (Fade In, Fade Out, Gain Change) in the fast-edit history.
    m_bBusy = true;
    const bool done = m_doc->Edits().Fade(RunValues(), windowTitle());
    m_bBusy = false;
    if (done) m_presets->SaveDefault();
    return done;
}

void CFade::accept()
{
    if (m_bBusy) return;
    if (RunFade()) CFancyDialog::accept();
}

void CFade::reject()
{
    if (m_bBusy) {
        g_bAbort = 1;
        return;
    }
    CFancyDialog::reject();
}

void CFade::closeEvent(QCloseEvent* event)
{
    if (m_bBusy) {
        g_bAbort = 1;
        event->ignore();
        return;
    }
    CFancyDialog::closeEvent(event);
}
