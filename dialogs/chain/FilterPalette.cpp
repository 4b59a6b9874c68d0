// dialogs/chain/FilterPalette.cpp — see FilterPalette.h.
#include "FilterPalette.h"

#include "CatalogueIcons.h"
#include "FilterGraphView.h"
#include "filters/chain/FilterCatalogue.h"

#include <QMimeData>

CFilterPalette::CFilterPalette(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    setIconSize(QSize(kCatalogueIconSize, kCatalogueIconSize));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    const auto rows = FilterCatalogue();
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row == kCatalogueInputRow || row == kCatalogueOutputRow) continue;
        auto* item = new QListWidgetItem(QIcon(CatalogueIcon(row)),
                                         QString::fromLatin1(rows[size_t(row)].name), this);
        item->setData(kRowRole, row);
        item->setData(kTypeRole, rows[size_t(row)].type);
    }
}

int CFilterPalette::RowOf(QListWidgetItem* item) const
{
    return item ? item->data(kRowRole).toInt() : -1;
}

QStringList CFilterPalette::mimeTypes() const
{
    return {QString::fromLatin1(CFilterGraphView::kPaletteMime)};
}

QMimeData* CFilterPalette::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(CFilterGraphView::kPaletteMime, QByteArray::number(RowOf(items.first())));
    return data;
}
