// devices/widgets/MixerFader.cpp — the mixer fader (see MixerFader.h).
#include "MixerFader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

const QString kFaderCaption = QStringLiteral("CMixerFader::Init");

}  // namespace

CMixerFader::CMixerFader(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setEnabled(false);
    // Positions grow downward, as on the trackbar the values were made for; the shown value is
    // inverted (steps - position), so the top is the maximum.
    if (orientation == Qt::Vertical) setInvertedAppearance(true);
    // Every user move (page, thumb, keys) and the end of a drag write the value back.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction) ApplyMove();
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { ApplyMove(); });
}

CMixerFader::~CMixerFader() = default;

int CMixerFader::Fail(const QString& text)
{
    Diagnose(kFaderCaption, text);
    return 0;
}

int CMixerFader::Init(uint32_t dst, uint32_t src, uint32_t controlType, int kind)
{
    setEnabled(false);
    m_pValue = nullptr;
    if (kind == kBalance) setValue((minimum() + maximum()) / 2);
    if (controlType < 0x50000000u || controlType > 0x5FFFFFFFu)
        return Fail(QStringLiteral("Wrong control type for a fader control: %1")
                        .arg(ControlTypeName(controlType)));
    if (kind < kLeft || kind > kBalance)
        return Fail(QStringLiteral("Wrong sub-type for a fader control: %1").arg(kind));
    m_nKind = kind;
    if (!CMixerBase::Init(dst, src, controlType,
                          [this](const QString& element) { OnControlChange(element); }))
        return 0;
    return TakeBoundControl(kind);
}

int CMixerFader::InitElement(MixerSide side, const QString& control, const QString& element)
{
    setEnabled(false);
    m_pValue = nullptr;
    m_nKind = kMain;
    if (!CMixerBase::InitElement(side, control, element,
                                 [this](const QString& changed) { OnControlChange(changed); }))
        return 0;
    return TakeBoundControl(kMain);
}

// The rest of a binding: the trackbar's range and the value shown.
int CMixerFader::TakeBoundControl(int kind)
{
    m_nRange = m_mxControl.lMaximum - m_mxControl.lMinimum;
    m_nSteps = m_mxControl.cSteps;
    if (m_nSteps == 0) {  // min = max: nothing to move, and no step size to divide by
        Close();
        return Fail(QStringLiteral("The control has no steps: %1").arg(GetLineName()));
    }
    m_nStep = m_nRange / long(m_nSteps);
    setRange(0, int(m_nSteps));
    if (m_nLineChannels < 2 && kind != kMain) {
        if (kind == kBalance) setValue(int(m_nSteps) / 2);
        const QString text = QStringLiteral(
                                 "Only one channel available on this line. Use Fader "
                                 "type MAIN only.\nThis control will be disabled."
                                 "\n\nItem: %1.\n\n( Line: %2 )")
                                 .arg(GetControlName(), GetLineName());
        Close();
        return Fail(text);
    }
    m_pValue = m_values.empty() ? nullptr : m_values.data();
    if (!m_pValue) {
        Close();
        return Fail(QStringLiteral("m_Value NULL."));
    }
    if (ReadValues()) {
        setEnabled(true);
        ShowValues();
    }
    return 1;
}

void CMixerFader::OnControlChange(const QString& element)
{
    if (element == ElementName() && ReadValues()) ShowValues();
}

void CMixerFader::ShowValues()
{
    if (!m_pValue || m_nStep <= 0) return;
    const double l = m_pValue[0];
    const double r = Channels() >= 2 ? m_pValue[1] : l;
    double x = l;
    if (Channels() >= 2) {
        x = std::max(l, r);
        if (x > 0) m_dBalance = (r - l) / x;
    }
    double position = 0.0;
    switch (m_nKind) {
        case kLeft:
            position = l / double(m_nStep);
            break;
        case kRight:
            position = r / double(m_nStep);
            break;
        case kMain:
            position = x / double(m_nStep);
            break;
        default:
            if (!(x > 0)) return;
            position = (m_dBalance + 1.0) * double(m_nSteps) * 0.5;
            break;
    }
    int shown = int(position);
    if (Vertical()) shown = int(m_nSteps) - shown;
    m_bShowing = true;
    setValue(shown);
    m_bShowing = false;
}

void CMixerFader::ApplyMove()
{
    if (!m_pValue || m_bShowing) return;
    const int position = Vertical() ? int(m_nSteps) - sliderPosition() : sliderPosition();
    const double a = double(position) * double(m_nStep);
    const bool stereo = Channels() >= 2;
    uint32_t& l = m_pValue[0];
    uint32_t* r = stereo ? &m_pValue[1] : nullptr;
    const double d = stereo ? std::max(l, *r) : l;
    switch (m_nKind) {
        case kLeft:
            l = uint32_t(a);
            break;
        case kRight:
            if (r) *r = uint32_t(a);
            break;
        case kMain:
            if (!r) {
                l = uint32_t(a);
            } else if (m_dBalance > 0) {
                *r = uint32_t(a);
                l = uint32_t((1.0 - m_dBalance) * a);
            } else {
                l = uint32_t(a);
                *r = uint32_t((m_dBalance + 1.0) * a);
            }
            break;
        default: {
            if (!r) return;
            const double range = double(m_nRange);
            if (a > range / 2) {
                *r = uint32_t(d);
                l = uint32_t(2.0 * d * (1.0 - a / range));
            } else {
                *r = uint32_t(2.0 * d * a / range);
                l = uint32_t(d);
            }
            break;
        }
    }
    WriteValues();  // a failed write is ignored
}

void CMixerFader::SetTicFreq(int frequency)
{
    m_tics.clear();
    if (frequency <= 0) return;
    for (int position = minimum(); position <= maximum(); position += frequency)
        m_tics.push_back(position);
    update();
}

void CMixerFader::SetTic(int position)
{
    m_tics.push_back(position);
    update();
}

void CMixerFader::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (m_tics.empty()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool vertical = Vertical();
    const int handleLength = vertical ? handle.height() : handle.width();
    const int span = (vertical ? height() : width()) - handleLength;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int tic : m_tics) {
        const int offset =
            QStyle::sliderPositionFromValue(minimum(), maximum(), tic, span, option.upsideDown) +
            handleLength / 2;
        if (vertical)
            painter.drawLine(width() - 4, offset, width() - 1, offset);
        else
            painter.drawLine(offset, height() - 4, offset, height() - 1);
    }
}
