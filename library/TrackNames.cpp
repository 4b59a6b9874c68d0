// library/TrackNames.cpp — a track's names from its tags (CId3TagFile, WMA attributes).
#include "TrackNames.h"

#include "TuneRecord.h"
#include "WmaTagFile.h"

#include "engine/PathHelpers.h"
#include "engine/codecs/Id3TagFile.h"

TrackNames TrackNamesOf(const QString& path)
{
    TrackNames names;
    const QString extension = FileExtensionOf(path).toLower();
    if (extension == QLatin1String("mp3")) {
        Id3TagTexts tags;
        if (CId3TagFile::Read(path, tags)) names = {tags.title, tags.artist};
    } else if (extension == QLatin1String("wma")) {
        TUNERECORD record;
        record.Clear();
        if (ReadWmaAttributes(path, record)) names = {record.Title, record.Artist};
    }
    names.title = names.title.trimmed();
    names.performer = names.performer.trimmed();
    if (names.title.isEmpty()) names.title = FileTitleOf(path);
    return names;
}
