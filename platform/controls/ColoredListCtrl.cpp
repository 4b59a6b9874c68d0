// platform/controls/ColoredListCtrl.cpp — the striped report list.
#include "ColoredListCtrl.h"

#include "SystemColors.h"

#include <QHeaderView>
#include <QPainter>

// Paints a striped list in two layers. paintEvent fills the viewport and the stripes past the last
// item, then the base class paints the items and calls drawRow, which lays a band under each row.
// Both pick the colour by row parity from CurrentStripes, so a change to the rule in one must be
// made in the other.
ListStripeColors StripeColorsFor(const QColor& highlight)
{
    // The mask drops the alpha byte, so only red, green and blue are compared.
    const QRgb h = highlight.rgb() & 0xFFFFFF;
    if (h == (qRgb(178, 180, 191) & 0xFFFFFF))
        return {QColor(243, 243, 245), QColor(227, 227, 232)};
    if (h == (qRgb(147, 160, 112) & 0xFFFFFF))
        return {QColor(244, 253, 244), QColor(223, 247, 223)};
    return {QColor(243, 249, 253), QColor(201, 225, 220)};
}

CColoredListCtrl::CColoredListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
}

ListStripeColors CColoredListCtrl::CurrentStripes() const
{
    return StripeColorsFor(SystemColor(SysColor::Highlight, palette()));
}

void CColoredListCtrl::paintEvent(QPaintEvent* event)
{
    {
        // The background: even colour, then the stripes of the rows past the last item.
        const ListStripeColors stripes = CurrentStripes();
        // This painter lives in an inner block so that it has ended before the base class opens
        // its own on the same viewport.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), stripes.even);
        const int rows = topLevelItemCount();
        if (rows > 0) {
            const QRect last = visualItemRect(topLevelItem(rows - 1));
            // At least 1, since a height of 0 would keep the loop below from ever advancing.
            const int height = std::max(1, last.height());
            // Numbering goes on from the items: after 5 items the first empty stripe is row 5, an
            // odd one.
            int row = rows;
            for (int y = last.bottom() + 1; y < viewport()->height(); y += height, ++row) {
                if (y + height <= 0) continue;
                p.fillRect(QRect(0, y, viewport()->width(), height),
                           row % 2 == 0 ? stripes.even : stripes.odd);
            }
        }
    }
    QTreeWidget::paintEvent(event);
}

void CColoredListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const ListStripeColors stripes = CurrentStripes();
    // The band spans the whole viewport, so the stripe also covers the space beyond the last
    // column.
    const QRect band(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->fillRect(band, index.row() % 2 == 0 ? stripes.even : stripes.odd);
    QStyleOptionViewItem opt = option;
    opt.palette.setColor(QPalette::Text, Qt::black);
    QTreeWidget::drawRow(painter, opt, index);
}
