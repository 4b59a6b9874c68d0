// engine/PeakBlockScanner.h — CPeakBlockScanner turns a wave's samples into its peak values:
// the running maximum of |sample| (24-bit scale) per channel over blocks of 204 frames, one
// value per channel per block into a CPeakSink. The frame that completes a block also seeds the
// next block's maxima, so consecutive blocks share one frame; a tail of at least half a block
// gives one more value at Finish. A peak value is the maximum shifted right by 8, at most 32767.
//
// Every peak build goes through it: the whole and range builds of CPeakFile read the wave and
// pass its bytes to Bytes, which converts as CWaveBuffer::ReadSamples does
// (RawToSamples with the format's width and tag) and takes pieces of any size: a
// partial frame waits for the rest. One object per build; not shared between threads.
#pragma once
#include "WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPeakSink;

class CPeakBlockScanner {
public:
    // withRms false: the sum of squares is not kept (Rms() gives 0), for builds that need only
    // the peaks.
    CPeakBlockScanner(const WAVEFORMATEX& format, uint32_t framesPerBlock, CPeakSink& sink,
                      bool withRms = true);

    void Bytes(const void* raw, size_t count);            // wave data bytes in the format
    void Frames(const int32_t* samples, int frameCount);  // internal samples, interleaved
    // The frame before a range rebuild's first block: it seeds the maxima as the frame that
    // completed the previous block would have in a whole build, without being counted.
    void Seed(const int32_t* frame);
    void Finish();  // the tail's value, when it is at least half a block

    // Largest maximum over the whole blocks so far (24-bit units, held to the int32 range).
    int MaxPeak() const { return int(m_maxPeak); }
    double Rms() const;  // of all samples scanned (24-bit scale)

private:
    void Accumulate(const int32_t* samples, int frames);
    void Emit();

    int m_channels;
    int m_frameBytes;
    int m_bits;
    int m_formatTag;
    bool m_withRms;
    uint32_t m_framesPerBlock;
    std::vector<int64_t> m_max;      // per channel, 24-bit scale
    std::vector<uint32_t> m_runMax;  // per channel, of the run Accumulate scans
    std::vector<int32_t> m_samples;  // Bytes' conversion
    std::vector<uint8_t> m_partial;  // bytes of a frame that Bytes has not seen whole yet
    uint32_t m_counter = 0;          // frames in the current block
    int64_t m_maxPeak = 0;
    unsigned __int128 m_sumSquares = 0;
    uint64_t m_sampleCount = 0;
    CPeakSink& m_sink;
};
