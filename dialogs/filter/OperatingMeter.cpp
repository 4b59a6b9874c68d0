// dialogs/filter/OperatingMeter.cpp — the operating-point meter.
#include "OperatingMeter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor kNavy(0, 0, 128);
const QColor kAmber(204, 153, 0);
}  // namespace

COperatingMeter::COperatingMeter(QWidget* parent) : QWidget(parent) {}

void COperatingMeter::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

std::pair<int, int> COperatingMeter::BarRows(double minimum, double maximum, int height)
{
    // NaN or endless values draw at the nearest end of the scale.
    auto row = [height](double value) {
        const double y = height - height * (std::clamp(value, -1.0, 1.0) * 0.5 + 0.5);
        return std::isfinite(y) ? int(std::trunc(y)) : height;
    };
    int top = row(maximum), bottom = row(minimum);
    if (top > bottom) std::swap(top, bottom);
    if (bottom - top < 2) {
        --top;
        ++bottom;
    }
    return {std::clamp(top, 0, height), std::clamp(bottom, 0, height)};
}

void COperatingMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(frame, kNavy);
    const QRect scale = frame.adjusted(3, 3, -3, -3);
    if (scale.height() <= 0) return;
    const auto [top, bottom] = BarRows(m_minimum, m_maximum, scale.height());
    painter.fillRect(QRect(scale.left(), scale.top() + top, scale.width(), bottom - top), kAmber);
    painter.setPen(Qt::white);
    const int middle = scale.top() + scale.height() / 2;
    painter.drawLine(scale.left(), middle, scale.right(), middle);
}
