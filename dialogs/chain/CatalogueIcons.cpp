// dialogs/chain/CatalogueIcons.cpp — see CatalogueIcons.h.
#include "CatalogueIcons.h"

#include "filters/chain/FilterCatalogue.h"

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

}  // namespace

QPixmap CatalogueIcon(int row)
{
    QPixmap icon(kCatalogueIconSize, kCatalogueIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const auto rows = FilterCatalogue();
    const bool known = row >= 0 && row < int(rows.size());
    const bool plug = row == kCatalogueInputRow || row == kCatalogueOutputRow;
    const QColor fill = !known ? QColor(150, 150, 150)
                        : plug ? QColor(40, 40, 40)
                               : QColor::fromHsv((row * 47) % 360, 150, 210);
    p.setPen(QPen(fill.darker(160), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 32, 32), 6, 6);
    QFont font = p.font();
    font.setPixelSize(plug ? 9 : 12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(plug ? Qt::white : Qt::black);
    const QString text = !known ? QStringLiteral("?")
                         : plug ? QString::fromLatin1(rows[size_t(row)].name).toUpper()
                                : CatalogueInitials(rows[size_t(row)].name);
    p.drawText(QRect(2, 2, 32, 32), Qt::AlignCenter, text);
    return icon;
}
