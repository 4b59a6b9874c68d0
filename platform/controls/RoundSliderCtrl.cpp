// platform/controls/RoundSliderCtrl.cpp — the rotary knob: geometry, painting, mouse and keys.
#include "RoundSliderCtrl.h"

#include "ScrollCodes.h"
#include "SystemColors.h"
#include "platform/ui/WindowMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <QWheelEvent>
#include <cmath>

// Draws a slider as a round dial and turns mouse, wheel and key input into positions.
// RoundSliderAngle and RoundSliderPositionAt are the two directions of one mapping, for painting
// and for the mouse, so a change to one needs its counterpart in the other. Layout must have set
// centre, radius and colours before either happens. Input sets the value first and then calls
// NotifyParent, which reads it back. The mouse handlers share m_bDragging and m_bMoved from press
// to release.
QColor BlendColorsByAngle(double theta, const QColor& a, const QColor& b)
{
    // The constants are kept as the knob's look was tuned with them (not 3pi/4, pi, 2pi).
    double angle = -2.356 - theta;
    if (angle < -3.1415)
        angle += 6.293;
    else if (angle > 3.1415)
        angle = 6.293 - angle;
    // Shifts the cosine into a weight from 0 to 1: theta -2.356 gives angle 0 and pure a, theta
    // 0.785 gives about -3.141 and almost pure b.
    const double w = (1.0 + std::cos(angle)) / 2.0;
    const auto mix = [w](int ca, int cb) { return static_cast<int>(w * ca + (1.0 - w) * cb); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

std::vector<QPoint> MidpointCircle(int radius)
{
    std::vector<QPoint> points;
    if (radius < 0) return points;
    // d is negative while the midpoint between the next two candidate pixels lies inside the
    // circle, and y then stays. Points on the axes come out twice: radius 1 yields its four pixels
    // two times each.
    int x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
        for (const QPoint p : {QPoint(x, y), QPoint(y, x), QPoint(-x, y), QPoint(-y, x),
                               QPoint(x, -y), QPoint(y, -x), QPoint(-x, -y), QPoint(-y, -x)})
            points.push_back(p);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    return points;
}

int RoundSliderAngle(int position, int min, int max, int zeroAngle, bool inverted)
{
    // Counted in 64 bits, as the number of positions can exceed an int. The last position stops
    // one step short of a full turn: in 0..99, position 99 lies at 356 degrees and not on top of
    // 0.
    const long long steps = static_cast<long long>(max) - min + 1;
    if (steps <= 0) return 0;
    long long a = ((static_cast<long long>(position) - min) * 360 / steps + zeroAngle + 360) % 360;
    if (a < 0) a += 360;
    return static_cast<int>(inverted ? 360 - a : a);
}

int RoundSliderPositionAt(int dx, int dy, int min, int max, int zeroAngle, bool inverted)
{
    // Mirroring dx undoes the 360 - a of RoundSliderAngle.
    if (inverted) dx = -dx;
    double a;
    if (dx != 0) {
        // The arctangent covers only the right half, so the left half adds 180. With dx 10 and dy
        // 10 the result is 90 + 45 = 135 degrees, which selects 37 in a range of 0..99.
        a = 90.0 - std::atan(-static_cast<double>(dy) / dx) * 180.0 / M_PI;
        if (dx < 0) a += 180.0;
    } else {
        // The exact centre has no direction and counts as straight down.
        a = dy < 0 ? 0.0 : 180.0;
    }
    a -= zeroAngle;
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    const double steps = static_cast<double>(max) - min + 1;
    return min + static_cast<int>(a * steps / 360.0);
}

QString FormatIntegerText(const QString& format, long value)
{
    static const QRegularExpression conversion(
        QStringLiteral("%([-+ 0#]*)(\\d*)(l{0,2}|h{0,2})([diu%])"));
    QString out;
    qsizetype at = 0;
    for (auto it = conversion.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += format.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        if (m.captured(4) == u"%") {
            out += u'%';
            continue;
        }
        // The specifier is rebuilt, not passed on: the l matches the long argument, and the width
        // is cut to four digits. With 42, %05d becomes %05ld and gives 00042. This local hides the
        // parameter for the rest of the loop body.
        const QString format = QStringLiteral("%") + m.captured(1) + m.captured(2).left(4) +
                               QStringLiteral("l") + (m.captured(4) == u"u" ? u'u' : u'd');
        out += QString::asprintf(format.toLatin1().constData(), value);
    }
    return out + format.mid(at);
}

CRoundSliderCtrl::CRoundSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 359);
    setSingleStep(1);
    setPageStep(10);
    // Sets colours and geometry before the first resize event; inside a constructor the virtual
    // call runs this class's own Layout.
    Layout();
}

QString CRoundSliderCtrl::GetDisplayText() const
{
    return m_strFormat.isEmpty() ? QString() : FormatIntegerText(m_strFormat, value());
}

void CRoundSliderCtrl::Layout()
{
    m_darkShadow = SystemColor(SysColor::DarkShadow, palette());
    m_highlight = SystemColor(SysColor::ButtonHighlight, palette());
    m_shadow = SystemColor(SysColor::ButtonShadow, palette());
    m_light = SystemColor(SysColor::Light, palette());
    m_face = SystemColor(SysColor::ButtonFace, palette());
    const int side = std::min(width(), height());
    m_nCentreX = side / 2;
    m_nCentreY = side / 2;
    // A side of 100 with knob radius 7 gives 42, leaving room for the rims drawn outside it.
    // SetKnobRadius only stores its value, so the dial radius follows at the next Layout.
    m_nDialRadius = side / 2 - m_nKnobRadius - 1;
    setMask(QRegion(0, 0, side, side, QRegion::Ellipse));
    update();
}

void CRoundSliderCtrl::SetDialColors(const QColor& face, const QColor& light)
{
    m_face = face;
    m_light = light;
}

void CRoundSliderCtrl::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    Layout();
}

bool CRoundSliderCtrl::SetValueFromPoint(QPoint point)
{
    const int p = RoundSliderPositionAt(point.x() - m_nCentreX, point.y() - m_nCentreY, minimum(),
                                        maximum(), m_nZeroAngle, m_bInverted);
    // Callers notify only on true, so dragging within one position posts nothing.
    if (p == value()) return false;
    setValue(p);
    return true;
}

void CRoundSliderCtrl::NotifyParent(int code)
{
    // Both halves hold 16 bits: position 300 with code 5 gives 300 * 65536 + 5, and a position
    // outside 0..65535 loses its upper bits. The control in lParam still has the full value.
    const quintptr wParam =
        static_cast<quintptr>(code & 0xFFFF) | static_cast<quintptr>(value() & 0xFFFF) << 16;
    PostWindowMessage(parentWidget(), kWmHScroll, wParam, reinterpret_cast<qintptr>(this));
}

QPoint CRoundSliderCtrl::KnobCentre() const
{
    const double a =
        RoundSliderAngle(value(), minimum(), maximum(), m_nZeroAngle, m_bInverted) * M_PI / 180.0;
    // Keeps the dot inside the dial. Sine for x and minus cosine for y put angle 0 at the top:
    // centre 50 and r 35 place 90 degrees at (85, 50).
    const int r = m_nDialRadius - m_nKnobRadius;
    return QPoint(static_cast<int>(m_nCentreX + std::sin(a) * r),
                  static_cast<int>(m_nCentreY - std::cos(a) * r));
}

void CRoundSliderCtrl::DrawShadedCircle(QPainter& p, QPoint centre, int radius, const QColor& a,
                                        const QColor& b) const
{
    for (const QPoint offset : MidpointCircle(radius)) {
        p.setPen(BlendColorsByAngle(std::atan2(offset.y(), offset.x()), a, b));
        p.drawPoint(centre + offset);
    }
}

void CRoundSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_face);
    const QPoint centre = DialCentre();
    DrawShadedCircle(p, centre, m_nDialRadius + 2, m_highlight, m_darkShadow);
    DrawShadedCircle(p, centre, m_nDialRadius + 1, m_light, m_shadow);
    const QPoint knob = KnobCentre();
    const int m = static_cast<int>(0.8 * m_nKnobRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(m_light);
    p.drawEllipse(knob, m, m);
    DrawShadedCircle(p, knob, m - 1, m_darkShadow, m_highlight);  // sunk into the dial
    DrawShadedCircle(p, knob, m - 2, m_shadow, m_light);
    const QString text = GetDisplayText();
    if (text.isEmpty()) return;
    p.setFont(parentWidget() ? parentWidget()->font() : font());
    const QRect box(centre.x() - m_nDialRadius, centre.y() - m_nDialRadius, 2 * m_nDialRadius,
                    2 * m_nDialRadius);
    if (!isEnabled()) {  // embossed: a light copy one pixel down and right, then the shadow
        p.setPen(m_highlight);
        p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
        p.setPen(m_shadow);
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
    }
    p.drawText(box, Qt::AlignCenter, text);
}

void CRoundSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    // A further press during a drag is turned away so that it cannot clear m_bMoved.
    if (event->button() != Qt::LeftButton || m_bDragging) {
        event->ignore();
        return;
    }
    m_bDragging = true;
    m_bMoved = false;
    setFocus(Qt::MouseFocusReason);
    if (SetValueFromPoint(event->position().toPoint())) {
        m_bMoved = true;
        NotifyParent(ScrollCode::kThumbTrack);
    }
    repaint();
}

void CRoundSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    if (SetValueFromPoint(event->position().toPoint())) {
        m_bMoved = true;
        NotifyParent(ScrollCode::kThumbTrack);
    }
    repaint();
}

void CRoundSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bDragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_bDragging = false;
    // The release point may differ from the last move, so it is applied before the closing
    // thumb-position code. m_bMoved records any change: dragging away and back still sends that
    // code, while a click on the current position sends nothing.
    if (SetValueFromPoint(event->position().toPoint())) {
        NotifyParent(ScrollCode::kThumbTrack);
        m_bMoved = true;
    }
    if (m_bMoved) {
        NotifyParent(ScrollCode::kThumbPosition);
        m_bMoved = false;
    }
    repaint();
}

int CRoundSliderCtrl::Wrapped(long long position) const
{
    // One more than the difference, so that in 0..359 position 360 becomes 0 and -10 becomes 350.
    const long long span = static_cast<long long>(maximum()) - minimum() + 1;
    if (span <= 0) return minimum();
    while (position < minimum()) position += span;
    while (position > maximum()) position -= span;
    return static_cast<int>(position);
}

void CRoundSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    long long step = 0;
    int code = -1;
    switch (event->key()) {
        case Qt::Key_PageUp:
            step = -pageStep(), code = ScrollCode::kPageUp;
            break;
        case Qt::Key_PageDown:
            step = pageStep(), code = ScrollCode::kPageDown;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -singleStep(), code = ScrollCode::kLineUp;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = singleStep(), code = ScrollCode::kLineDown;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return;  // no jumps to the ends of a circle
        default:
            QSlider::keyPressEvent(event);
            return;
    }
    Step(step, code);
    event->accept();
}

void CRoundSliderCtrl::Step(long long step, int code)
{
    // The value must be set first because NotifyParent reads it. The message goes out even when
    // the value stays the same, as in a range of one position.
    setValue(Wrapped(value() + step));
    repaint();
    NotifyParent(code);
}

void CRoundSliderCtrl::wheelEvent(QWheelEvent* event)
{
    // One line per notch, wrapping round like the keys, so that the parent hears of every
    // change; up turns anticlockwise (toward lower positions), as Left and Up do.
    m_nWheelDelta += event->angleDelta().y();
    // Small deltas add up across events: three of 50 make 150, which gives one step and leaves 30
    // for the next event.
    while (m_nWheelDelta >= kWheelNotch) {
        m_nWheelDelta -= kWheelNotch;
        Step(-singleStep(), ScrollCode::kLineUp);
    }
    while (m_nWheelDelta <= -kWheelNotch) {
        m_nWheelDelta += kWheelNotch;
        Step(singleStep(), ScrollCode::kLineDown);
    }
    NotifyParent(ScrollCode::kEndScroll);
    event->accept();
}

void CRoundSliderCtrl::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Auto-repeat of a held key produces release events too; only the real release ends
            // the scroll.
            if (!event->isAutoRepeat()) NotifyParent(ScrollCode::kEndScroll);
            event->accept();
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return;
        default:
            QSlider::keyReleaseEvent(event);
    }
}
