// Fuzzed bytes imported as an XML playlist, a wave list, an M3U file and a cue sheet: every
// reader ends, and every entry it takes is an absolute path.
#include "FuzzSupport.h"

#include "library/XmlPlayList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (SilenceMessageBoxes(), true);
    (void)silenced;
    for (const char* name : {"list.xml", "list.wls", "list.m3u", "list.cue"}) {
        const QString path = WriteFuzzInput(data, size, name);
        CXMLPlayList playlist;
        playlist.Import(path);
        for (const QString& entry : playlist.Entries())
            FuzzCheck(entry.startsWith(QLatin1Char('/')), "entries are absolute paths");
    }
    return 0;
}
