// platform/controls/MacSliderCtrl.cpp — the self-drawn slider: shades, channel, ticks, thumb.
#include "MacSliderCtrl.h"

#include "SystemColors.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

constexpr int kShadeStep = 51;       // colour levels between neighbouring shades
constexpr int kThumbShortSide = 11;  // pixels along the slider's axis
constexpr int kThumbLongSide = 21;   // pixels across it, at most
constexpr int kChannelThickness = 5;
constexpr int kTickLength = 3;

int Halfway(int from, int to)
{
    return from + (to - from) / 2;  // integer division truncates toward zero, as wanted
}

QColor Mix(const QColor& from, const QColor& to)
{
    return QColor(Halfway(from.red(), to.red()), Halfway(from.green(), to.green()),
                  Halfway(from.blue(), to.blue()));
}

// An edge is lit when it faces up or left, shaded when it faces down or right.
bool FacesLight(QPoint outward)
{
    const int sum = outward.x() + outward.y();
    return sum < 0 || (sum == 0 && outward.x() < 0);
}

// The outward unit normal (in whole pixels) of a clockwise polygon's edge a -> b.
QPoint OutwardNormal(QPoint a, QPoint b)
{
    const QPoint d = b - a;
    const int nx = d.y() > 0 ? 1 : d.y() < 0 ? -1 : 0;
    const int ny = d.x() > 0 ? -1 : d.x() < 0 ? 1 : 0;
    return QPoint(nx, ny);
}

// Outline in the frame colour, then two rings inside it: the lit or shaded edge colours.
void DrawShadedPolygon(QPainter& p, const QPolygon& shape, const MacSliderShades& s,
                       const QColor& frame)
{
    p.setPen(Qt::NoPen);
    p.setBrush(s.thumb);
    p.drawPolygon(shape);
    const int n = shape.size();
    for (int i = 0; i < n; ++i) {
        const QPoint a = shape[i], b = shape[(i + 1) % n];
        const QPoint normal = OutwardNormal(a, b);
        const bool lit = FacesLight(normal);
        p.setPen(lit ? s.light2 : s.dark2);
        p.drawLine(a - normal, b - normal);
        p.setPen(lit ? s.light1 : s.dark1);
        p.drawLine(a - 2 * normal, b - 2 * normal);
    }
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(shape);
}

// A thumb in a box of short side w (along the axis) and long side h (across it), drawn
// upright for a horizontal slider: a rounded box, or a pointer with its tip down (or up).
enum class ThumbShape { Rounded, PointerUp, PointerDown };

QPolygon UprightThumb(int w, int h, ThumbShape shape)
{
    const int r = w - 1, bottom = h - 1, tip = w / 2, mid = r / 2;
    switch (shape) {
        case ThumbShape::Rounded:
            return QPolygon({QPoint(1, 0), QPoint(r - 1, 0), QPoint(r, 1), QPoint(r, bottom - 1),
                             QPoint(r - 1, bottom), QPoint(1, bottom), QPoint(0, bottom - 1),
                             QPoint(0, 1)});
        case ThumbShape::PointerDown:
            return QPolygon({QPoint(0, 0), QPoint(r, 0), QPoint(r, bottom - tip),
                             QPoint(mid, bottom), QPoint(0, bottom - tip)});
        case ThumbShape::PointerUp:
            return QPolygon({QPoint(mid, 0), QPoint(r, tip), QPoint(r, bottom), QPoint(0, bottom),
                             QPoint(0, tip)});
    }
    return {};
}

}  // namespace

MacSliderShades BuildMacSliderShades(const QColor& thumb, const QPalette& palette)
{
    MacSliderShades s;
    s.thumb = thumb;
    s.light1 = CMacSliderCtrl::LightenColor(thumb, kShadeStep);
    s.light2 = CMacSliderCtrl::LightenColor(s.light1, kShadeStep);
    s.dark1 = CMacSliderCtrl::DarkenColor(thumb, kShadeStep);
    s.dark2 = CMacSliderCtrl::DarkenColor(s.dark1, kShadeStep);
    s.shadowMix = Mix(SystemColor(SysColor::ButtonShadow, palette),
                      SystemColor(SysColor::DarkShadow, palette));
    s.faceMix = Mix(SystemColor(SysColor::ButtonFace, palette),
                    SystemColor(SysColor::ButtonShadow, palette));
    s.buttonHighlight = SystemColor(SysColor::ButtonHighlight, palette);
    return s;
}

QColor CMacSliderCtrl::LightenColor(const QColor& color, int amount)
{
    const auto up = [amount](int c) { return c + amount > 255 ? c : c + amount; };
    return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

QColor CMacSliderCtrl::DarkenColor(const QColor& color, int amount)
{
    const auto down = [amount](int c) { return c < amount ? c : c - amount; };
    return QColor(down(color.red()), down(color.green()), down(color.blue()));
}

CMacSliderCtrl::CMacSliderCtrl(QWidget* parent) : CMacSliderCtrl(Qt::Horizontal, parent) {}

CMacSliderCtrl::CMacSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent),
      m_selectionColor(SystemColor(SysColor::Highlight, palette())),
      m_channelColor(SystemColor(SysColor::Window, palette())),
      m_thumbColor(SystemColor(SysColor::ButtonFace, palette()))
{
    RebuildShades();
}

void CMacSliderCtrl::RebuildShades()
{
    m_shades = BuildMacSliderShades(m_thumbColor, palette());
}

void CMacSliderCtrl::SetChannelColor(const QColor& color)
{
    m_channelColor = color;
    RebuildShades();
}

void CMacSliderCtrl::SetThumbColor(const QColor& color)
{
    m_thumbColor = color;
    RebuildShades();
    repaint();
}

void CMacSliderCtrl::SetSelection(int start, int end)
{
    m_nSelStart = start;
    m_nSelEnd = end;
    update();
}

void CMacSliderCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) RebuildShades();
    QSlider::changeEvent(event);
}

int CMacSliderCtrl::ValueCentre(int value) const
{
    // Follow the style's thumb travel, so that the drawn thumb sits where mouse hits land.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.left() : groove.top();
    const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
    return start + handleLength / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), value, std::max(0, span),
                                           opt.upsideDown);
}

int CMacSliderCtrl::CrossCentre() const
{
    return (orientation() == Qt::Horizontal ? height() : width()) / 2;
}

QRect CMacSliderCtrl::ThumbRect() const
{
    const int cross = orientation() == Qt::Horizontal ? height() : width();
    const int longSide = std::max(6, std::min(kThumbLongSide, cross - 2 * (kTickLength + 2)));
    const int along = ValueCentre(sliderPosition()) - kThumbShortSide / 2;
    const int across = CrossCentre() - longSide / 2;
    return orientation() == Qt::Horizontal ? QRect(along, across, kThumbShortSide, longSide)
                                           : QRect(across, along, longSide, kThumbShortSide);
}

QRect CMacSliderCtrl::ChannelRect() const
{
    const int a = std::min(ValueCentre(minimum()), ValueCentre(maximum())) - kThumbShortSide / 2;
    const int b = std::max(ValueCentre(minimum()), ValueCentre(maximum())) + kThumbShortSide / 2;
    const int across = CrossCentre() - kChannelThickness / 2;
    return orientation() == Qt::Horizontal ? QRect(a, across, b - a + 1, kChannelThickness)
                                           : QRect(across, a, kChannelThickness, b - a + 1);
}

void CMacSliderCtrl::DrawChannel(QPainter& p) const
{
    const QRect c = ChannelRect();
    const QColor fill = isEnabled() ? m_channelColor : SystemColor(SysColor::ButtonFace, palette());
    p.setPen(m_shades.shadowMix);
    p.setBrush(c.height() > 3 && c.width() > 3 ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(c.adjusted(0, 0, -1, -1), 2, 2);
    p.setPen(m_shades.faceMix);  // sunken: shade above and left, light below and right
    p.drawLine(c.left() + 1, c.top() - 1, c.right() - 1, c.top() - 1);
    p.drawLine(c.left() - 1, c.top() + 1, c.left() - 1, c.bottom() - 1);
    p.setPen(m_shades.buttonHighlight);
    p.drawLine(c.left() + 1, c.bottom() + 1, c.right() - 1, c.bottom() + 1);
    p.drawLine(c.right() + 1, c.top() + 1, c.right() + 1, c.bottom() - 1);
    if (m_nSelStart >= m_nSelEnd || maximum() <= minimum()) return;
    // The selection between the thumb centres of its ends, inset by 2 pixels at each end.
    const int a = std::min(ValueCentre(m_nSelStart), ValueCentre(m_nSelEnd)) + 2;
    const int b = std::max(ValueCentre(m_nSelStart), ValueCentre(m_nSelEnd)) - 2;
    if (b < a) return;
    const QRect inner = c.adjusted(1, 1, -1, -1);
    const QRect sel = orientation() == Qt::Horizontal
                          ? QRect(a, inner.top(), b - a + 1, inner.height())
                          : QRect(inner.left(), a, inner.width(), b - a + 1);
    p.fillRect(sel, m_selectionColor);
}

void CMacSliderCtrl::DrawTicks(QPainter& p) const
{
    const TickPosition ticks = tickPosition();
    const int interval = tickInterval() > 0 ? tickInterval() : pageStep();
    if (ticks == NoTicks || interval <= 0) return;
    const QRect thumb = ThumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int before = (horizontal ? thumb.top() : thumb.left()) - 2;
    const int after = (horizontal ? thumb.bottom() : thumb.right()) + 2;
    p.setPen(SystemColor(SysColor::WindowText, palette()));
    const auto tick = [&](int along, int from, int to) {
        if (horizontal)
            p.drawLine(along, from, along, to);
        else
            p.drawLine(from, along, to, along);
    };
    for (long long v = minimum(); v <= maximum(); v += interval) {
        const int along = ValueCentre(static_cast<int>(v));
        if (ticks & TicksAbove) tick(along, before - kTickLength + 1, before);
        if (ticks & TicksBelow) tick(along, after, after + kTickLength - 1);
    }
}

void CMacSliderCtrl::DrawThumb(QPainter& p, const MacSliderShades& shades) const
{
    const QRect r = ThumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const ThumbShape shape = tickPosition() == TicksBothSides ? ThumbShape::Rounded
                             : tickPosition() == TicksAbove   ? ThumbShape::PointerUp
                                                              : ThumbShape::PointerDown;
    const int w = horizontal ? r.width() : r.height();  // along the axis
    const int h = horizontal ? r.height() : r.width();  // across it
    QPolygon upright = UprightThumb(w, h, shape);
    // A vertical slider's thumb is the upright one turned on its side (x and y swapped), so
    // that "up" becomes "left"; the outline stays clockwise after reversing the point order.
    QPolygon placed;
    for (int i = upright.size() - 1; i >= 0 && !horizontal; --i)
        placed << QPoint(upright[i].y(), upright[i].x()) + r.topLeft();
    for (int i = 0; i < upright.size() && horizontal; ++i) placed << upright[i] + r.topLeft();
    DrawShadedPolygon(p, placed, shades, SystemColor(SysColor::WindowFrame, palette()));
    if (!isEnabled() || w <= 5) return;
    // Grip ridges across the thumb, 5 pixels in from its ends, centred on the short side.
    const int lines = w > 9 ? 7 : 4;
    const int first = (w - lines) / 2;
    const int tipDepth = shape == ThumbShape::Rounded ? 0 : w / 2;
    const int from = 5 + (shape == ThumbShape::PointerUp ? tipDepth : 0);
    const int to = h - 1 - 5 - (shape == ThumbShape::PointerDown ? tipDepth : 0);
    for (int k = 0; k < lines && to > from; ++k) {
        p.setPen(k % 2 == 0 ? shades.light1 : shades.dark2);
        const int along = first + k;
        if (horizontal)
            p.drawLine(r.left() + along, r.top() + from, r.left() + along, r.top() + to);
        else
            p.drawLine(r.left() + from, r.top() + along, r.left() + to, r.top() + along);
    }
}

void CMacSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawTicks(p);
    DrawChannel(p);
    // A pressed thumb is drawn darker; the stored thumb colour stays as it is.
    const MacSliderShades shades =
        isSliderDown() ? BuildMacSliderShades(DarkenColor(m_thumbColor, kShadeStep), palette())
                       : m_shades;
    DrawThumb(p, shades);
}
