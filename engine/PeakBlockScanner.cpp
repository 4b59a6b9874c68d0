// engine/PeakBlockScanner.cpp — CPeakBlockScanner: conversion, block maxima and the sum of
// squares. The per-run work is written so that the compiler can vectorise it: magnitudes as
// unsigned 32-bit values, one fixed-count loop per channel layout, squares summed exactly in
// 64 bits per run whenever the run's samples are within 24 bits (always, but for float waves
// beyond full scale), in 128 bits otherwise.
#include "PeakBlockScanner.h"

#include "PeakSink.h"
#include "SampleBytes.h"

#include "platform/dsp/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kScanFramesPerConversion = 8192;
// Squares of magnitudes below 2^24 are below 2^48: 2^15 of them add up within 64 bits.
constexpr uint32_t kScanSmallMagnitude = 1u << 24;
constexpr size_t kScanMostSmallSquares = size_t(1) << 15;

inline uint32_t ScanMagnitude(int32_t s)
{
    return s < 0 ? 0u - uint32_t(s) : uint32_t(s);
}

// The loops below carry nearly all of a build's work: each is compiled for processors with AVX2
// (unsigned 32-bit maxima in one instruction, eight at a time) and for the rest.

// Maxima of |sample| over `frames` frames: mono, interleaved stereo, any channel count.
WAVOR_AVX2_CLONES uint32_t ScanMaximumMono(const int32_t* s, int frames)
{
    uint32_t m = 0;
    for (int f = 0; f < frames; ++f) m = std::max(m, ScanMagnitude(s[f]));
    return m;
}

WAVOR_AVX2_CLONES void ScanMaximaStereo(const int32_t* s, int frames, uint32_t* max)
{
    uint32_t left = 0, right = 0;
    for (int f = 0; f < frames; ++f) {
        left = std::max(left, ScanMagnitude(s[2 * f]));
        right = std::max(right, ScanMagnitude(s[2 * f + 1]));
    }
    max[0] = left;
    max[1] = right;
}

void ScanMaximaAny(const int32_t* s, int frames, int channels, uint32_t* max)
{
    for (int c = 0; c < channels; ++c) {
        uint32_t m = 0;
        for (int f = 0; f < frames; ++f) m = std::max(m, ScanMagnitude(s[f * channels + c]));
        max[c] = m;
    }
}

WAVOR_AVX2_CLONES uint64_t ScanSquares64(const int32_t* s, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t a = ScanMagnitude(s[i]);
        sum += a * a;
    }
    return sum;
}

#undef WAVOR_AVX2_CLONES

unsigned __int128 ScanSquares128(const int32_t* s, size_t n)
{
    unsigned __int128 sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t a = ScanMagnitude(s[i]);
        sum += a * a;
    }
    return sum;
}

}  // namespace

CPeakBlockScanner::CPeakBlockScanner(const WAVEFORMATEX& format, uint32_t framesPerBlock,
                                     CPeakSink& sink, bool withRms)
    : m_channels(std::max<int>(format.nChannels, 1)),
      m_frameBytes(m_channels * ((format.wBitsPerSample + 7) / 8)),
      m_bits(format.wBitsPerSample),
      m_formatTag(format.wFormatTag),
      m_withRms(withRms),
      m_framesPerBlock(std::max<uint32_t>(framesPerBlock, 1)),
      m_max(size_t(m_channels), 0),
      m_runMax(size_t(m_channels), 0),
      m_sink(sink)
{
}

void CPeakBlockScanner::Bytes(const void* raw, size_t count)
{
    if (m_frameBytes <= 0) return;
    auto* in = static_cast<const uint8_t*>(raw);
    const size_t frameBytes = size_t(m_frameBytes);
    if (m_samples.empty()) m_samples.resize(kScanFramesPerConversion * size_t(m_channels));
    if (!m_partial.empty()) {
        const size_t take = std::min(count, frameBytes - m_partial.size());
        m_partial.insert(m_partial.end(), in, in + take);
        in += take;
        count -= take;
        if (m_partial.size() < frameBytes) return;
        RawToSamples(m_partial.data(), m_frameBytes, m_bits, m_samples.data(), m_formatTag);
        Frames(m_samples.data(), 1);
        m_partial.clear();
    }
    while (count >= frameBytes) {
        const size_t frames = std::min(count / frameBytes, kScanFramesPerConversion);
        const size_t bytes = frames * frameBytes;
        RawToSamples(in, int(bytes), m_bits, m_samples.data(), m_formatTag);
        Frames(m_samples.data(), int(frames));
        in += bytes;
        count -= bytes;
    }
    m_partial.assign(in, in + count);
}

void CPeakBlockScanner::Frames(const int32_t* samples, int frameCount)
{
    while (frameCount > 0) {
        const int run = int(std::min<uint32_t>(uint32_t(frameCount), m_framesPerBlock - m_counter));
        Accumulate(samples, run);
        samples += size_t(run) * size_t(m_channels);
        frameCount -= run;
        m_counter += uint32_t(run);
        if (m_counter < m_framesPerBlock) continue;
        for (int c = 0; c < m_channels; ++c)
            m_maxPeak = std::max(m_maxPeak, std::min<int64_t>(m_max[size_t(c)], INT32_MAX));
        Emit();
        Seed(samples - m_channels);  // the completing frame also opens the next block
        m_counter = 0;
    }
}

void CPeakBlockScanner::Seed(const int32_t* frame)
{
    for (int c = 0; c < m_channels; ++c) m_max[size_t(c)] = std::abs(int64_t(frame[c]));
}

void CPeakBlockScanner::Finish()
{
    if (m_counter >= m_framesPerBlock / 2 && m_counter > 0) Emit();
}

double CPeakBlockScanner::Rms() const
{
    return m_sampleCount ? std::sqrt(double(m_sumSquares) / double(m_sampleCount)) : 0.0;
}

// Maxima and squares of a run of frames inside one block. The squares are summed exactly in
// integers: no rounding, and no chain of floating-point additions to wait on.
void CPeakBlockScanner::Accumulate(const int32_t* samples, int frames)
{
    uint32_t* runMax = m_runMax.data();
    if (m_channels == 2)
        ScanMaximaStereo(samples, frames, runMax);
    else if (m_channels == 1)
        runMax[0] = ScanMaximumMono(samples, frames);
    else
        ScanMaximaAny(samples, frames, m_channels, runMax);
    uint32_t largest = 0;
    for (int c = 0; c < m_channels; ++c) {
        m_max[size_t(c)] = std::max<int64_t>(m_max[size_t(c)], runMax[c]);
        largest = std::max(largest, runMax[c]);
    }
    const size_t n = size_t(frames) * size_t(m_channels);
    if (!m_withRms) return;
    const bool fits64 = largest < kScanSmallMagnitude && n <= kScanMostSmallSquares;
    m_sumSquares += fits64 ? ScanSquares64(samples, n) : ScanSquares128(samples, n);
    m_sampleCount += n;
}

void CPeakBlockScanner::Emit()
{
    for (int c = 0; c < m_channels; ++c)
        m_sink.Append(int16_t(std::min<int64_t>(m_max[size_t(c)] >> 8, 32767)));
}
