// dialogs/chain/FilterPalette.h — the multi-filter's palette: one icon per catalogue row (Input
// and Output excepted) with the row's name, at the item index of its row; after them the
// plug-in entries (installed plug-ins and saved plug-in chains) with the DirectX row's icon. An
// item carries its catalogue row, and dragging it hands its item index to the chain view. A
// double click is the window's to handle.
#pragma once
#include "PluginNodes.h"

#include <QListWidget>

#include <optional>
#include <vector>

class CFilterPalette final : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowRole = Qt::UserRole + 1;     // catalogue row
    static constexpr int kTypeRole = Qt::UserRole + 2;    // filter type id
    static constexpr int kPluginRole = Qt::UserRole + 3;  // a plug-in's display name
    static constexpr int kChainRole = Qt::UserRole + 4;   // a saved plug-in chain's name

    explicit CFilterPalette(QWidget* parent = nullptr);
    int RowOf(QListWidgetItem* item) const;
    // Replaces the plug-in entries after the catalogue's items.
    void SetPluginEntries(const std::vector<PluginPaletteEntry>& entries);
    // The plug-in entry of the item at that index; none for a catalogue item or a bad index.
    std::optional<PluginPaletteEntry> PluginEntryAt(int index) const;
    // The number of the catalogue's items (the first plug-in entry's index).
    int CatalogueItemCount() const { return m_catalogueItems; }

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    int m_catalogueItems = 0;
};
