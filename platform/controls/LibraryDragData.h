// platform/controls/LibraryDragData.h — the tracks a library drag carries: for each dragged
// track, in list order, its full path, title, artist and album, under a private MIME type. The
// track list writes it when a drag starts; the library tree and the burner's track list read it
// at the drop. g_LibraryDrag tells a drop target that the drag came from the library's list
// (which list, and whether a drag is running).
#pragma once
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QMimeData;

inline constexpr const char* kLibraryDragMimeType = "application/x-wavor-library-tracks";

struct LibraryDragTrack {
    QString path, title, artist, album;
    bool operator==(const LibraryDragTrack&) const = default;
};

QByteArray EncodeLibraryDrag(const std::vector<LibraryDragTrack>& tracks);
// False when the bytes are not a track list (the tracks are then empty).
bool DecodeLibraryDrag(const QByteArray& bytes, std::vector<LibraryDragTrack>& tracks);
// The tracks of a drop's data; empty when it holds none.
std::vector<LibraryDragTrack> LibraryDragTracks(const QMimeData* data);

// The program-wide state of a library drag (GUI thread).
struct LibraryDragState {
    bool active = false;       // a drag runs
    QPointer<QWidget> source;  // the list view it started from
    int draggedIndex = -1;     // the row the drag started on
    int dropIndex = -1;        // the row dropped on (-1: none yet)
    QPointer<QWidget> target;  // the window under the cursor
};
extern LibraryDragState g_LibraryDrag;
