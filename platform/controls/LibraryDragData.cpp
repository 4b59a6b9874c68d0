// platform/controls/LibraryDragData.cpp — the library drag's data: a count, then four texts per
// track, in a QDataStream of a fixed version.
#include "LibraryDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

LibraryDragState g_LibraryDrag;

namespace {
constexpr quint32 kLibraryDragMagic = 0x57544C44;  // "WTLD"
constexpr quint32 kLibraryDragMaxTracks = 1u << 20;
}  // namespace

QByteArray EncodeLibraryDrag(const std::vector<LibraryDragTrack>& tracks)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kLibraryDragMagic << quint32(tracks.size());
    for (const LibraryDragTrack& t : tracks) out << t.path << t.title << t.artist << t.album;
    return bytes;
}

bool DecodeLibraryDrag(const QByteArray& bytes, std::vector<LibraryDragTrack>& tracks)
{
    tracks.clear();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    in >> magic >> count;
    if (in.status() != QDataStream::Ok || magic != kLibraryDragMagic ||
        count > kLibraryDragMaxTracks)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        LibraryDragTrack t;
        in >> t.path >> t.title >> t.artist >> t.album;
        if (in.status() != QDataStream::Ok) {
            tracks.clear();
            return false;
        }
        tracks.push_back(std::move(t));
    }
    return true;
}

std::vector<LibraryDragTrack> LibraryDragTracks(const QMimeData* data)
{
    std::vector<LibraryDragTrack> tracks;
    if (data && data->hasFormat(QLatin1String(kLibraryDragMimeType)))
        DecodeLibraryDrag(data->data(QLatin1String(kLibraryDragMimeType)), tracks);
    return tracks;
}
