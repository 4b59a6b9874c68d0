// Fuzzed bytes as the data of a library drag: decoding either refuses them with no tracks, or
// gives tracks that encode back to bytes that decode to the same tracks.
#include "FuzzSupport.h"

#include "platform/controls/LibraryDragData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<LibraryDragTrack> tracks;
    if (!DecodeLibraryDrag(bytes, tracks)) {
        FuzzCheck(tracks.empty(), "refused data gives no tracks");
        return 0;
    }
    std::vector<LibraryDragTrack> again;
    FuzzCheck(DecodeLibraryDrag(EncodeLibraryDrag(tracks), again) && again == tracks,
              "tracks encode and decode unchanged");
    return 0;
}
