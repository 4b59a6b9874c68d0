// platform/ui/LedStrip.cpp — draws the LED cells with gradients: a lit LED glows from a
// near-white hot spot through its colour to a darker rim; a dark LED is the colour at low
// brightness with a faint reflection; a grey LED is the same picture without colour.
#include "LedStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace {

enum class Look { Lit, Dark, Grey };

// The four colour rows, top to bottom.
const std::array<QColor, 4> kRowColors = {QColor(230, 30, 25), QColor(40, 210, 50),
                                          QColor(245, 215, 30), QColor(40, 90, 235)};

QColor Scaled(const QColor& c, double factor)
{
    auto channel = [factor](int v) { return qBound(0, int(v * factor + 0.5), 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

QColor Grey(const QColor& c)
{
    const int g = qGray(c.rgb()) / 2 + 70;
    return QColor(g, g, g);
}

// The LED's outline inside a cell whose top-left corner is at the origin.
QPainterPath Outline(bool square)
{
    QPainterPath path;
    if (square)
        path.addRoundedRect(QRectF(2.5, 2.5, 15.0, 15.0), 3.0, 3.0);
    else
        path.addEllipse(QPointF(10.0, 10.0), 8.0, 8.0);
    return path;
}

QRadialGradient BodyGradient(const QColor& base, Look look)
{
    // The light comes from the upper left: the focal point sits there.
    QRadialGradient g(QPointF(10.0, 10.0), 9.5, QPointF(7.0, 6.5));
    if (look == Look::Lit) {
        g.setColorAt(0.0, QColor(255, 255, 240));
        g.setColorAt(0.25, Scaled(base, 1.15));
        g.setColorAt(0.75, base);
        g.setColorAt(1.0, Scaled(base, 0.55));
    } else {
        const QColor body = look == Look::Dark ? Scaled(base, 0.35) : Grey(base);
        g.setColorAt(0.0, Scaled(body, 1.6));
        g.setColorAt(0.5, body);
        g.setColorAt(1.0, Scaled(body, 0.6));
    }
    return g;
}

void DrawCell(QPainter& p, const QPoint& origin, const QColor& base, bool square, Look look)
{
    p.save();
    p.translate(origin);
    const QPainterPath outline = Outline(square);
    p.fillPath(outline, BodyGradient(base, look));
    // A soft reflection on the upper part of the lens.
    QRadialGradient shine(QPointF(8.0, 6.0), 4.5);
    shine.setColorAt(0.0, QColor(255, 255, 255, look == Look::Lit ? 150 : 90));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(outline, shine);
    p.setPen(QPen(QColor(20, 20, 20, 200), 1.0));
    p.drawPath(outline);
    p.restore();
}

}  // namespace

QImage DrawLedStrip()
{
    QImage strip(kLedStripColumns * kLedCellSize, kLedStripRows * kLedCellSize,
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const Look looks[kLedStripColumns] = {Look::Lit, Look::Dark, Look::Grey};
    for (int row = 0; row < kLedStripRows; ++row) {
        const bool square = row >= int(kRowColors.size());
        const QColor& base = kRowColors[row % kRowColors.size()];
        for (int col = 0; col < kLedStripColumns; ++col)
            DrawCell(p, QPoint(col * kLedCellSize, row * kLedCellSize), base, square, looks[col]);
    }
    return strip;
}

const QImage& LedStripImage()
{
    static const QImage strip = DrawLedStrip();
    return strip;
}
