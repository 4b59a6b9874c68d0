// dialogs/filter/GainMeter.cpp — paints the reduction bar and its scale.
#include "GainMeter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBarHeight = 16;
constexpr int kInset = 3;
}  // namespace

CGainMeter::CGainMeter(Direction direction, QWidget* parent)
    : QWidget(parent), m_direction(direction)
{
}

void CGainMeter::SetGain(double gain)
{
    m_gain = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 1.0;
    update();
}

int CGainMeter::BarWidth(double gain, int wellWidth)
{
    return std::clamp(int(wellWidth * (1.0 - std::clamp(gain, 0.0, 1.0))), 0, wellWidth);
}

void CGainMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame(0, 0, width(), kBarHeight);
    painter.fillRect(frame, Qt::black);
    const QRect well = frame.adjusted(kInset, kInset, -kInset, -kInset);
    const int bar = BarWidth(m_gain, well.width());
    const int left = m_direction == Direction::FromLeft ? well.left() : well.right() + 1 - bar;
    painter.fillRect(QRect(left, well.top(), bar, well.height()), QColor(255, 0, 0));
    // Scale: 20 log10(a) for a = 0.01, 0.21, ... 1.01, a fifth of the width apart.
    painter.setPen(palette().color(QPalette::WindowText));
    QFont font = painter.font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
    painter.setFont(font);
    const int step = width() / 5;
    int x = m_direction == Direction::FromLeft ? width() : 0;
    for (double a = 0.01; a <= 1.01; a += 0.2) {
        const QString label = QString::number(std::lround(20 * std::log10(a)));
        // Centred under its mark, but the end labels are kept inside the meter's width.
        QRect box(x - step / 2, kBarHeight, step, height() - kBarHeight);
        Qt::Alignment align = Qt::AlignCenter;
        if (box.left() < 0) {
            box.moveLeft(0);
            align = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (box.right() >= width()) {
            box.moveRight(width() - 1);
            align = Qt::AlignRight | Qt::AlignVCenter;
        }
        painter.drawText(box, align, label);
        x += m_direction == Direction::FromLeft ? -step : step;
    }
}
