// dialogs/filter/BandGainMeter.cpp — a band's gain-change meter.
#include "BandGainMeter.h"

#include "filters/effects/EnhancerFilter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Draws a gain as a red bar on black, with the mode choosing where the bar starts and which way it
// grows. SetValue and SetMode only store and ask for a repaint; paintEvent then has BarFor compute
// the bar from both.
constexpr double kSmallest = 0.000001;

int Truncated(double value, int limit)
{
    // Handled first, and the clamp comes before the cast, because converting a double outside the
    // int range is undefined. NaN gives -limit.
    if (!std::isfinite(value)) return value > 0 ? limit : -limit;
    return int(std::clamp(std::trunc(value), double(-limit), double(limit)));
}
}  // namespace

CBandGainMeter::CBandGainMeter(QWidget* parent) : QWidget(parent) {}

void CBandGainMeter::SetValue(double gain)
{
    m_value = gain;
    update();
}

void CBandGainMeter::SetMode(int mode)
{
    m_mode = mode;
    update();
}

QRect CBandGainMeter::BarFor(double gain, int mode, int width, int height)
{
    // Keeps log10 defined: zero, negative, infinite and NaN gains all become the smallest gain.
    const double v = gain > 0 && std::isfinite(gain) ? gain : kSmallest;
    switch (mode) {
        case CEnhancerFilter::kExpander: {
            // Gains below 1 have a negative logarithm and draw nothing; 10 or more fills the
            // width.
            const int w = std::max(Truncated(std::log10(v) * width, width), 0);
            return {0, 0, w, height};
        }
        case CEnhancerFilter::kAlc: {
            const int centre = width / 2;
            // In a width of 100, a gain of 0.5 gives -15.05, cut to -15, so the bar covers 15
            // pixels from x = 35 to the centre at 50.
            const int length = Truncated(std::log10(v) * width / 2, centre);
            return length >= 0 ? QRect(centre, 0, length, height)
                               : QRect(centre + length, 0, -length, height);
        }
        default: {
            // A gain of 0.75 in a width of 100 gives 25 pixels starting at x = 75; gains of 1 or
            // more give none.
            const int w = std::clamp(Truncated(width * (1 - v), width), 0, width);
            return {width - w, 0, w, height};
        }
    }
}

void CBandGainMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(frame, Qt::black);
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    if (inner.width() <= 0 || inner.height() <= 0) return;
    const QRect bar = BarFor(m_value, m_mode, inner.width(), inner.height());
    painter.fillRect(bar.translated(inner.topLeft()), Qt::red);
    if (m_mode == CEnhancerFilter::kAlc) {
        painter.setPen(Qt::white);
        // Same halving as in BarFor, so the line meets the bar's fixed end; drawn last to stay on
        // top.
        const int x = inner.left() + inner.width() / 2;
        painter.drawLine(x, inner.top(), x, inner.bottom());
    }
}
