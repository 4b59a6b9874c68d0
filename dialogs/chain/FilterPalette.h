// dialogs/chain/FilterPalette.h — the multi-filter's palette: one icon per catalogue row (Input
// and Output excepted) with the row's name; an item carries its row, and dragging it hands the
// row to the chain view. A double click is the window's to handle.
#pragma once
#include <QListWidget>

class CFilterPalette final : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowRole = Qt::UserRole + 1;   // catalogue row
    static constexpr int kTypeRole = Qt::UserRole + 2;  // filter type id

    explicit CFilterPalette(QWidget* parent = nullptr);
    int RowOf(QListWidgetItem* item) const;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};
