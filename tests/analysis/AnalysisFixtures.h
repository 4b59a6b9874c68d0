// tests/analysis/AnalysisFixtures.h — what the analysis tests share: blocks of generated tones
// in the transport's sink format, and the event pump.
#pragma once
#include "engine/WaveFormat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// Builds the input the analysis tests feed to the windows. Sine gives a function of the sample
// index, StereoBlock samples two such functions into interleaved frames, and BlockFormat describes
// them as 24-bit PCM. The format counts 3 bytes per sample, so stereo has a block align of 6,
// although the samples travel in 32-bit integers.
inline WAVEFORMATEX BlockFormat(int channels, int rate = 44100)
{
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.nChannels = uint16_t(channels);
    format.nSamplesPerSec = uint32_t(rate);
    format.wBitsPerSample = 24;
    format.nBlockAlign = uint16_t(3 * channels);
    format.nAvgBytesPerSec = uint32_t(3 * channels * rate);
    return format;
}

// Interleaved stereo frames of left(i), right(i), 24-bit.
inline std::vector<int32_t> StereoBlock(int frames, const std::function<double(int)>& left,
                                        const std::function<double(int)>& right)
{
    std::vector<int32_t> s(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        s[size_t(2 * i)] = int32_t(std::lround(left(i)));
        s[size_t(2 * i + 1)] = int32_t(std::lround(right(i)));
    }
    return s;
}

// The returned function holds copies of both arguments. 64.0 / 1024 cycles per sample completes 64
// cycles in 1024 samples.
inline std::function<double(int)> Sine(double amplitude, double cyclesPerSample)
{
    return [=](int i) {
        return amplitude * std::sin(2 * 3.14159265358979323846 * cyclesPerSample * i);
    };
}

template <class Done>
bool PumpUntil(Done done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last pass still counts.
    return done();
}
