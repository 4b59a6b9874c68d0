// dialogs/library/TrackTable.cpp
#include "TrackTable.h"

#include "platform/controls/LibraryDragData.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Carries track rows out of the table and sorts what is dropped on it into row moves and file
// drops, leaving the actual work to the callbacks the view sets. The drag state in g_LibraryDrag
// is shared between both ends of a drag. This test decides which data the enter and move events
// accept.
bool TrackTableAccepts(const QMimeData* data)
{
    return data && (data->hasFormat(QLatin1String(kLibraryDragMimeType)) || data->hasUrls());
}

}  // namespace

CTrackTable::CTrackTable(QWidget* parent) : QTableView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
}

void CTrackTable::startDrag(Qt::DropActions)
{
    if (!makeDragData) return;
    const QModelIndex current = currentIndex();
    // Called before the data is built and the drag runs, so the view can set the drag state first;
    // -1 means there is no current row.
    if (dragStarted) dragStarted(current.isValid() ? current.row() : -1);
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    drag->setHotSpot(QPoint(8, 8));
    // Blocks until the drag is over, so a drop on this same table is handled inside this call,
    // while the drag state still stands.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Also covers a drag that was cancelled or released elsewhere.
    g_LibraryDrag.active = false;
}

void CTrackTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (TrackTableAccepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CTrackTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (TrackTableAccepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CTrackTable::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Tested before the URLs, so a drag that carries both kinds is never taken as a file drop.
    if (data->hasFormat(QLatin1String(kLibraryDragMimeType))) {
        // Only rows of this table move here; a drag from another list adds nothing.
        if (g_LibraryDrag.source == parentWidget() && rowsDropped)
            rowsDropped(indexAt(event->position().toPoint()).row());
        event->acceptProposedAction();
        return;
    }
    if (data->hasUrls() && filesDropped) {
        QStringList paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) paths.append(url.toLocalFile());
        filesDropped(paths);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}
