// filters/framework/FilterRunContext.h — what a run works on, as the filters in it see it: the
// range of the source being run, the channel mode, whether the output goes into an existing
// destination, and where the source's block reader stands. The block loop hands it to its filter
// (or to the multi-filter's chain, which hands it to every node) before Begin.
#pragma once
#include "engine/ChannelMode.h"

#include <cstdint>

class CWaveBuffer;

// A run's range end is exclusive everywhere it travels (the document's request, the block loop's
// request, the run context): an end of 0 is an empty range at the start, and an end past the
// source's data stops at the data's end. A run to the end of the data asks for this end.
constexpr uint32_t kRunToDataEnd = UINT32_MAX;

struct FilterRunContext {
    uint32_t rangeStart = 0;  // bytes of the source's data, on a frame
    uint32_t rangeEnd = 0;    // exclusive; the end actually run (within the data, on a frame)
    ChannelMode channelMode = ChannelMode::kMonoToMono;
    bool selective = false;               // the output replaces the range of the destination
    const CWaveBuffer* source = nullptr;  // the run's source (not owned); null: none yet

    // Bytes of the source's data read so far: the end of the block just read (rangeStart while
    // no source is set).
    uint32_t Position() const;
    // The block just read reached the range's end (a looping preview starts it again next).
    bool RangeDone() const { return Position() >= rangeEnd; }
    uint32_t RangeBytes() const { return rangeEnd > rangeStart ? rangeEnd - rangeStart : 0; }
};
