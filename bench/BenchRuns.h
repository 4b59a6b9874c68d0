// bench/BenchRuns.h — what the benchmark drivers share: a filter run over a WAV file through the
// real block loop (CWaveBuffer source, WAV destination), Sample Noise for the continuous noise
// filter as its window does it (the averaged spectrum of a stretch, then the curve and the
// hand-over), and plain 16-bit PCM WAV files of interleaved full-scale doubles.
#pragma once
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "filters/noise/AverageFFT.h"
#include "filters/noise/ContNoiseFilter.h"
#include "filters/noise/NoisePrint.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

// One run of filter over [startByte, endByte) of input (by default all of it) into output ("" = no
// output file); the block loop's result code (kRunOk when it ran). An existing output is
// replaced.
inline int RunThroughBlockLoop(COvFilter& filter, int type, const QString& input,
                               const QString& output, uint32_t startByte = 0,
                               uint32_t endByte = kRunToDataEnd)
{
    if (!output.isEmpty()) QFile::remove(output);  // the block loop would ask before overwriting
    CWaveBuffer source(4096, 4096);
    if (source.OpenForRead(input, true) != 0) return kRunSourceUnreadable;
    g_bLeftOnly = g_bRightOnly = false;
    g_bAbort = 0;
    filter.SetRunning(true);
    FilterRunRequest request;
    request.source = &source;  // the source's own channel layout
    request.rangeStart = startByte;
    request.rangeEnd = endByte;
    request.destination = output;
    request.filterType = type;
    request.filter = &filter;
    const int result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
    filter.SetRunning(false);
    return result;
}

// Samples the noise print from seconds from..to of input into filter, as the window's Sample
// Noise does; scratch is a file the averaging run may write. False when a run fails.
inline bool SampleNoiseInto(CContNoiseFilter& filter, const QString& input, double from, double to,
                            const QString& scratch)
{
    CWaveBuffer probe(4096, 4096);
    if (probe.OpenForRead(input, true) != 0) return false;
    const double bytesPerSecond = probe.GetAvgBytesPerSec();
    const int channels = probe.GetChannels();
    const double nyquist = probe.GetSampleRate() / 2.0;
    probe.Close();
    CAverageFFT average;
    auto p = average.GetParams();
    p[0] = filter.GetParams()[CContNoiseFilter::kBins];
    average.SetParams(p);
    if (RunThroughBlockLoop(average, FilterType::kAveragedSpectrum, input, scratch,
                            uint32_t(from * bytesPerSecond),
                            uint32_t(to * bytesPerSecond)) != kRunOk)
        return false;
    NoisePrint print;
    print.bins = average.GetBins();
    print.channels = channels;
    print.nyquist = nyquist;
    print.left.assign(size_t(2 * print.bins), 0.0);
    print.right.assign(size_t(2 * print.bins), 0.0);
    average.GetSpectrum(print.left.data(), print.right.data());
    print.left.resize(size_t(print.bins));
    print.right.resize(size_t(print.bins));
    const int points = filter.GetParams()[CContNoiseFilter::kCurvePoints];
    return SendNoisePrint(filter, print, CurveFromNoisePrint(print, points));
}

// Interleaved full-scale doubles as a 16-bit PCM WAV (rounded, clamped).
inline bool WriteWav16(const QString& path, const std::vector<double>& x, int channels, int rate)
{
    std::ofstream f(path.toStdString(), std::ios::binary);
    const uint32_t data = uint32_t(x.size() * 2);
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(data);
    std::vector<int16_t> s(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        s[i] = int16_t(std::clamp(std::lround(x[i] * 32767.0), -32768L, 32767L));
    f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 2));
    return bool(f);
}

// The data chunk of a 16-bit PCM WAV as interleaved full-scale doubles; empty when unreadable.
inline std::vector<double> ReadWav16(const QString& path)
{
    std::ifstream f(path.toStdString(), std::ios::binary);
    char id[4];
    uint32_t size = 0;
    f.seekg(12);
    while (f.read(id, 4) && f.read(reinterpret_cast<char*>(&size), 4)) {
        if (std::memcmp(id, "data", 4) != 0) {
            f.seekg(size + (size & 1), std::ios::cur);
            continue;
        }
        std::vector<int16_t> s(size / 2);
        f.read(reinterpret_cast<char*>(s.data()), std::streamsize(s.size() * 2));
        std::vector<double> x(s.size());
        for (size_t i = 0; i < s.size(); ++i) x[i] = s[i] / 32767.0;
        return x;
    }
    return {};
}
