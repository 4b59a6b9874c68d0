// filters/shared/FrameRun.h — the block loop of the frame-based filters: each frame of the
// source block (one sample per channel) is gathered into the overlap-add engine, and every output
// it completes is written, left then right, through the filter's toSample function.
//   gather(const int32_t* frameSamples, double* analysis, double* originals)  fills one value
//       per analysis channel, and the input each output channel reports (see COverlapAdd::Push)
//   toSample(double input, double filtered, int channel) -> int32_t  the sample to write
// Each returns 1 when done and 0 when a write failed. Filters that analyse the source's own
// samples, as they are, fill the frames in runs instead (RunBlockThroughFramesInRuns) and write
// each completed frame's outputs themselves, a frame at a time.
#pragma once
#include "OverlapAdd.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"

#include <cstdint>

template <typename ToSample>
int WriteReadyFrames(const COverlapAdd& frames, CWaveBuffer& destination, int outputChannels,
                     ToSample&& toSample)
{
    for (int i = 0; i < frames.ReadyCount(); ++i)
        for (int c = 0; c < outputChannels; ++c) {
            const int channel = outputChannels < 2 ? COvFilter::kMonoChannel : c;
            const int32_t s = toSample(frames.ReadyInput(c, i), frames.ReadyOutput(c, i), channel);
            if (!destination.WriteSample(s)) return 0;
        }
    return 1;
}

template <typename Gather, typename ToSample>
int RunBlockThroughFrames(CWaveBuffer& source, CWaveBuffer& destination, COverlapAdd& frames,
                          int outputChannels, Gather&& gather, ToSample&& toSample)
{
    const int channels = std::max(source.GetChannels(), 1);
    const int32_t* p = source.GetBlockStart();
    const int32_t* end = source.GetWritePointer();
    double analysis[COverlapAdd::kMaxChannels] = {};
    double originals[COverlapAdd::kMaxChannels] = {};
    for (; end - p >= channels; p += channels) {
        for (int c = 0; c < channels && c < COverlapAdd::kMaxChannels; ++c) originals[c] = p[c];
        gather(p, analysis, originals);
        if (frames.Push(analysis, originals) &&
            !WriteReadyFrames(frames, destination, outputChannels, toSample))
            return 0;
    }
    return 1;
}

// The source block's frames pushed in runs (COverlapAdd::PushRun: the first analysis channels of
// each frame as they are, also as originals); after each completed frame, writeReady() writes
// its ReadyCount outputs and returns 1, or 0 when a write failed, which stops the block.
template <typename WriteReady>
int RunBlockThroughFramesInRuns(CWaveBuffer& source, COverlapAdd& frames, WriteReady&& writeReady)
{
    const int channels = std::max(source.GetChannels(), 1);
    const int32_t* p = source.GetBlockStart();
    std::ptrdiff_t left = (source.GetWritePointer() - p) / channels;
    while (left > 0) {
        bool completed = false;
        const std::ptrdiff_t taken = frames.PushRun(p, left, channels, completed);
        if (taken == 0) break;
        p += taken * channels;
        left -= taken;
        if (completed && !writeReady()) return 0;
    }
    return 1;
}

// Pads and runs the last frames until every pushed sample has been written.
template <typename ToSample>
int FlushFrames(COverlapAdd& frames, CWaveBuffer& destination, int outputChannels,
                ToSample&& toSample)
{
    while (frames.Flush())
        if (!WriteReadyFrames(frames, destination, outputChannels, toSample)) return 0;
    return 1;
}
