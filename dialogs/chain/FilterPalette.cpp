// dialogs/chain/FilterPalette.cpp — see FilterPalette.h.
#include "FilterPalette.h"

#include "CatalogueIcons.h"
#include "FilterGraphView.h"
#include "filters/framework/FilterTypeTables.h"

#include <QMimeData>

namespace {
constexpr int kPaletteDirectXType = 45;
}  // namespace

CFilterPalette::CFilterPalette(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    setIconSize(QSize(kCatalogueIconSize, kCatalogueIconSize));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    const auto rows = MultiFilterTypes();
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row == kCatalogueInputRow || row == kCatalogueOutputRow) continue;
        auto* item = new QListWidgetItem(QIcon(CatalogueIcon(row)),
                                         QString::fromLatin1(rows[size_t(row)].name), this);
        item->setData(kRowRole, row);
        item->setData(kTypeRole, rows[size_t(row)].type);
    }
    m_catalogueItems = count();
}

int CFilterPalette::RowOf(QListWidgetItem* item) const
{
    return item ? item->data(kRowRole).toInt() : -1;
}

void CFilterPalette::SetPluginEntries(const std::vector<PluginPaletteEntry>& entries)
{
    while (count() > m_catalogueItems) delete takeItem(count() - 1);
    const int row = CatalogueRowOfType(kPaletteDirectXType);
    for (const PluginPaletteEntry& entry : entries) {
        auto* item = new QListWidgetItem(QIcon(CatalogueIcon(row)), entry.text, this);
        item->setData(kRowRole, row);
        item->setData(kTypeRole, kPaletteDirectXType);
        item->setData(kPluginRole, entry.plugin);
        item->setData(kChainRole, entry.chain);
        item->setToolTip(entry.plugin.isEmpty() ? entry.chain : entry.plugin);
    }
}

std::optional<PluginPaletteEntry> CFilterPalette::PluginEntryAt(int index) const
{
    if (index < m_catalogueItems || index >= count()) return std::nullopt;
    const QListWidgetItem* it = item(index);
    return PluginPaletteEntry{it->text(), it->data(kPluginRole).toString(),
                              it->data(kChainRole).toString()};
}

QStringList CFilterPalette::mimeTypes() const
{
    return {QString::fromLatin1(CFilterGraphView::kPaletteMime)};
}

QMimeData* CFilterPalette::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(CFilterGraphView::kPaletteMime, QByteArray::number(row(items.first())));
    return data;
}
