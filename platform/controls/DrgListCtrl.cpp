// platform/controls/DrgListCtrl.cpp
#include "DrgListCtrl.h"

#include "LibraryDragData.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

CDrgListCtrl::CDrgListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

bool CDrgListCtrl::DropTracks(const std::vector<LibraryDragTrack>& tracks)
{
    g_LibraryDrag.active = false;
    g_LibraryDrag.target = this;
    if (!m_sink || tracks.empty()) return false;
    for (const LibraryDragTrack& t : tracks) m_sink->AddTrackFile(t.path, t.title, t.artist);
    // The last track decides the disc's CD-Text.
    m_sink->SetCdTextPerformer(tracks.back().artist);
    m_sink->SetCdTextTitle(tracks.back().album);
    return true;
}

void CDrgListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kLibraryDragMimeType)) && m_sink) {
        g_LibraryDrag.target = this;
        event->acceptProposedAction();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void CDrgListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kLibraryDragMimeType)) && m_sink) {
        event->acceptProposedAction();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void CDrgListCtrl::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kLibraryDragMimeType))) {
        QTreeWidget::dropEvent(event);
        return;
    }
    if (DropTracks(LibraryDragTracks(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}
