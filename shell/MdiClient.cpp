// shell/MdiClient.cpp — the background tiles are drawn here: a soft colour field crossed by two
// faint sine traces whose period is the tile width, so neighbouring tiles join without seams.
#include "MdiClient.h"

#include <QBrush>
#include <QMdiArea>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

struct TileLook {
    QColor top, bottom, trace;
};

QPainterPath SineTrace(int size, double centreY, double amplitude, double phase)
{
    QPainterPath path;
    for (int x = 0; x <= size; ++x) {
        const double y =
            centreY + amplitude * std::sin(2.0 * M_PI * x / size + phase);  // one period per tile
        if (x == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

QImage DrawTile(const TileLook& look)
{
    const int size = CMdiClient::kTileSize;
    QImage tile(size, size, QImage::Format_RGB32);
    QPainter painter(&tile);
    // The gradient runs up and back down, so the tile's top and bottom rows match.
    QLinearGradient field(0, 0, 0, size);
    field.setColorAt(0.0, look.top);
    field.setColorAt(0.5, look.bottom);
    field.setColorAt(1.0, look.top);
    painter.fillRect(tile.rect(), field);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.trace, 1.2));
    painter.drawPath(SineTrace(size, size * 0.35, size * 0.12, 0.0));
    painter.drawPath(SineTrace(size, size * 0.70, size * 0.06, M_PI / 2));
    return tile;
}

}  // namespace

CMdiClient::CMdiClient(QMdiArea* area) : m_area(area) {}

QImage CMdiClient::LoadTileBitmap(int bitmapId)
{
    switch (bitmapId) {
        case kPlainBackground:
            return DrawTile(
                {QColor(0xC8, 0xCC, 0xD2), QColor(0xB8, 0xBE, 0xC6), QColor(0xA4, 0xAC, 0xB6)});
        case kSkinnedBackground:
            return DrawTile(
                {QColor(0x1E, 0x4A, 0x5E), QColor(0x16, 0x38, 0x4A), QColor(0x3C, 0x78, 0x8C)});
        default:
            return QImage();
    }
}

bool CMdiClient::SetBitmap(int bitmapId)
{
    m_tile = LoadTileBitmap(bitmapId);
    if (!m_area) return !m_tile.isNull();
    // A texture brush tiles from the viewport's origin, its top-left corner.
    m_area->setBackground(m_tile.isNull() ? QBrush(m_area->palette().dark())
                                          : QBrush(QPixmap::fromImage(m_tile)));
    return !m_tile.isNull();
}
