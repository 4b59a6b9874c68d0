// filters/shared/BlockSamples.h — the per-sample loop most time-domain filters share: every
// interleaved sample of the current source block (left then right in stereo) goes through the
// filter's function and the result is written to the destination. A failed write stops the block.
#pragma once
#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// fn(input sample, channel) returns the sample to write (normally through OutputSample). The
// block's results are written as one run (the same bytes as sample by sample, with the per-sample
// checks taken once per run). Returns 1 when the block is used up, 0 when a write failed.
template <typename Fn>
int ForEachBlockSample(CWaveBuffer& source, CWaveBuffer& destination, Fn&& fn)
{
    const int32_t* start = source.GetBlockStart();
    const std::ptrdiff_t count = source.GetWritePointer() - start;
    const int channels = source.GetChannels();
    thread_local std::vector<int32_t> results;
    results.resize(std::size_t(count));
    for (std::ptrdiff_t i = 0; i < count; ++i)
        results[std::size_t(i)] = fn(start[i], COvFilter::ChannelOfSample(i, channels));
    return destination.WriteSampleRun(results.data(), int(count)) ? 1 : 0;
}

// The number of interleaved samples in the current source block.
inline std::ptrdiff_t BlockSampleCount(const CWaveBuffer& source)
{
    return source.GetWritePointer() - source.GetBlockStart();
}

// out[i] = what OutputSample gives for y[i] when no flag is set (no bypass, keep-residue, left-
// or right-only): y[i] truncated toward zero inside the int32 range, NaN as 0. Written without
// branches, so that the loop is vectorised.
inline void TruncateToSamples(const double* y, int32_t* out, std::ptrdiff_t count)
{
    constexpr double kLowest = double(std::numeric_limits<int32_t>::min());
    constexpr double kHighest = double(std::numeric_limits<int32_t>::max());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const double held = std::min(std::max(y[i], kLowest), kHighest);
        out[i] = y[i] == y[i] ? int32_t(held) : 0;
    }
}
