// dialogs/library/TrackTable.h — CTrackTable, the table widget inside the track list view: a
// QTableView whose drags carry the library's track MIME data and whose drops are handed to the
// view (rows dragged within it, files dropped from outside).
#pragma once
#include <QStringList>
#include <QTableView>

#include <functional>

class QMimeData;

class CTrackTable final : public QTableView {
public:
    explicit CTrackTable(QWidget* parent = nullptr);

    // The drag's data for the selected rows (set by the view).
    std::function<QMimeData*()> makeDragData;
    // Called at the start of a drag with the row under the press.
    std::function<void(int row)> dragStarted;
    // A drag of this table's rows released over row `row` (-1: no row).
    std::function<void(int row)> rowsDropped;
    // Files dropped from outside.
    std::function<void(const QStringList& paths)> filesDropped;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
