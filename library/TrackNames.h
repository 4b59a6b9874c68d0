// library/TrackNames.h — what a track is called by the file's own tags: the title and performer
// of the ID3 tags of an MP3 file or the attributes of a WMA file, the file's name without its
// extension where the tags name no title (and for every other type). Reads the file; any thread.
#pragma once
#include <QString>

struct TrackNames {
    QString title;      // never empty for a non-empty path
    QString performer;  // empty when the tags name none
};

TrackNames TrackNamesOf(const QString& path);
