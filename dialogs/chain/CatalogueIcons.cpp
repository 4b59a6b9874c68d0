// dialogs/chain/CatalogueIcons.cpp — see CatalogueIcons.h.
#include "CatalogueIcons.h"

#include "filters/framework/FilterTypeTables.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

QString CatalogueInitials(const char* name)
{
    QString initials;
    const QString text = QString::fromLatin1(name);
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        if (initials.size() < 3) initials += word[0].toUpper();
    return initials;
}

// A bold font of at most `pixels` high in which the text fits inside the icon's face.
QFont FittingFont(QFont font, int pixels, const QString& text)
{
    constexpr int kTextWidth = 28;  // the 32-pixel face less its rounded border
    constexpr int kSmallestPixels = 6;
    font.setBold(true);
    for (; pixels > kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= kTextWidth) break;
    }
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

QPixmap CatalogueIcon(int row)
{
    QPixmap icon(kCatalogueIconSize, kCatalogueIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const auto rows = MultiFilterTypes();
    const bool known = row >= 0 && row < int(rows.size());
    const bool plug = row == kCatalogueInputRow || row == kCatalogueOutputRow;
    const QColor fill = !known ? QColor(150, 150, 150)
                        : plug ? QColor(40, 40, 40)
                               : QColor::fromHsv((row * 47) % 360, 150, 210);
    p.setPen(QPen(fill.darker(160), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 32, 32), 6, 6);
    const QString text = !known ? QStringLiteral("?")
                         : plug ? QString::fromLatin1(rows[size_t(row)].name).toUpper()
                                : CatalogueInitials(rows[size_t(row)].name);
    p.setFont(FittingFont(p.font(), plug ? 9 : 12, text));
    p.setPen(plug ? Qt::white : Qt::black);
    p.drawText(QRect(2, 2, 32, 32), Qt::AlignCenter, text);
    return icon;
}
