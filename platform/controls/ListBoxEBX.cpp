// platform/controls/ListBoxEBX.cpp — the list box with coloured, formatted, dimmable items.
#include "ListBoxEBX.h"

#include "DrawTextFlags.h"
#include "SystemColors.h"
#include "platform/ui/ColorRef.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kMargin = 3;  // pixels between the item's edge and its text

class EbxItem final : public QListWidgetItem {
public:
    EbxItem(const QString& text, const LBEBXITEMINFO& record)
        : QListWidgetItem(text, nullptr, QListWidgetItem::UserType), m_record(record)
    {
    }
    LBEBXITEMINFO& Record() { return m_record; }

private:
    LBEBXITEMINFO m_record;
};

QColor ItemColor(int value, SysColor fallback, const QPalette& palette)
{
    if (value == kLbEbxSystemColor || value < 0 || value > 0xFFFFFF)
        return SystemColor(fallback, palette);
    return ColorFromRef(static_cast<quint32>(value));
}

class EbxDelegate final : public QStyledItemDelegate {
public:
    EbxDelegate(CListBoxEBX* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        return QSize(option.fontMetrics.horizontalAdvance(text) + 2 * kMargin,
                     m_list->MeasuredItemHeight());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (index.row() < 0) return;
        const LBEBXITEMINFO* record = m_list->GetItemRecord(index.row());
        const LBEBXITEMINFO plain;
        const LBEBXITEMINFO& r = record ? *record : plain;
        const QPalette& pal = m_list->palette();
        p->save();
        p->fillRect(option.rect, ItemColor(r.backColor, SysColor::Window, pal));
        const QRect inner = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
        const int flags = r.formatA | r.formatB | DrawText::kSingleLine;
        QString text = index.data(Qt::DisplayRole).toString();
        text.replace(u'\n', u' ');
        if (flags & DrawText::kEndEllipsis)
            text = option.fontMetrics.elidedText(text, Qt::ElideRight, inner.width());
        p->setPen(ItemColor(r.textColor, SysColor::WindowText, pal));
        p->drawText(inner, AlignmentFromDrawTextFlags(flags) | Qt::TextSingleLine, text);
        if (r.normal == 0)  // dimmed: every channel to about 205/256 of itself
            p->fillRect(inner, QColor(0, 0, 0, 51));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(SystemColor(SysColor::WindowText, pal), 1, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            for (int k = 0; k < 3; ++k) p->drawRect(option.rect.adjusted(k, k, -1 - k, -1 - k));
        }
        p->restore();
    }

private:
    CListBoxEBX* m_list;
};

}  // namespace

CListBoxEBX::CListBoxEBX(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new EbxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

int CListBoxEBX::AddItem(const QString& text, int backColor, int textColor, int formatA,
                         int formatB, int normal, int spare)
{
    return InsertItem(text, count(), backColor, textColor, formatA, formatB, normal, spare);
}

int CListBoxEBX::InsertItem(const QString& text, int index, int backColor, int textColor,
                            int formatA, int formatB, int normal, int spare)
{
    if (index < 0 || index > count()) return -1;
    const LBEBXITEMINFO record{backColor, textColor, formatA, formatB, normal, spare};
    insertItem(index, new EbxItem(text, record));
    return index;
}

int CListBoxEBX::ResolveIndex(int index) const
{
    if (count() == 0) return -1;
    if (index == -1) {
        const int row = currentRow();
        return row >= 0 && item(row)->isSelected() ? row : -1;
    }
    return index >= 0 && index < count() ? index : -1;
}

LBEBXITEMINFO* CListBoxEBX::GetItemRecord(int index) const
{
    const int row = ResolveIndex(index);
    if (row < 0) return nullptr;
    auto* ebx = dynamic_cast<EbxItem*>(item(row));
    return ebx ? &ebx->Record() : nullptr;
}

int CListBoxEBX::SetItemBkColor(int color, int index)
{
    LBEBXITEMINFO* record = GetItemRecord(index);
    if (record == nullptr) return 0;
    record->backColor = color;
    viewport()->update();
    return 1;
}

int CListBoxEBX::SetItemTextColor(int color, int index)
{
    LBEBXITEMINFO* record = GetItemRecord(index);
    if (record == nullptr) return 0;
    record->textColor = color;
    viewport()->update();
    return 1;
}

void CListBoxEBX::DeleteAllItems()
{
    while (count() > 0) delete takeItem(0);
}

void CListBoxEBX::SetItemHeight(int height)
{
    m_nItemHeight = height;
    doItemsLayout();
}

int CListBoxEBX::MeasuredItemHeight() const
{
    const int text =
        m_nItemHeight > 0 ? m_nItemHeight : fontMetrics().size(0, QStringLiteral("M")).height();
    return text + 2 * kMargin;
}

void CListBoxEBX::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        viewport()->repaint();
}
