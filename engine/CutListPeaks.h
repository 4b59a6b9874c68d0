// engine/CutListPeaks.h — what the display's peak reader needs of the fast-edit cut list: its
// peak values assembled over the edited stream. The document's cut list implements this beside
// ICutListSource; CPeakFile finds it on a buffer's cut list by a cross-cast, so the engine
// includes no document header. Offsets and counts are in bytes of int16 peak values.
#pragma once
#include <cstdint>

class ICutListPeaks {
public:
    virtual ~ICutListPeaks() = default;

    // Positions the peak cursor at a peak byte offset of the edited stream; false past the end.
    virtual bool SeekPeaks(uint32_t peakOffset) = 0;
    // Copies up to `bytes` peak bytes from the cursor on and advances it; the bytes copied,
    // negative on failure.
    virtual int ReadPeaks(void* destination, int bytes) = 0;
};
