// tests/filters/support/FilterHarness.cpp — see FilterHarness.h.
#include "FilterHarness.h"

#include <QFile>

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/OvFilter.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WavBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

std::vector<double> TestAudio::Channel(int channel) const
{
    std::vector<double> out;
    out.reserve(size_t(Frames()));
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels))
        out.push_back(double(samples[i]));
    return out;
}

double TestAudio::FullScale() const
{
    return std::ldexp(1.0, bits - 1);
}

TestAudio MakeTestAudio(const std::vector<std::vector<double>>& channels, int bits, int rate)
{
    TestAudio audio;
    audio.channels = int(channels.size());
    audio.bits = bits;
    audio.rate = rate;
    const double scale = audio.FullScale();
    const double top = scale - 1.0;
    const size_t frames = channels.empty() ? 0 : channels[0].size();
    audio.samples.reserve(frames * channels.size());
    for (size_t f = 0; f < frames; ++f)
        for (const auto& c : channels)
            audio.samples.push_back(int32_t(std::clamp(std::round(c[f] * scale), -scale, top)));
    return audio;
}

bool WriteTestWav(const QString& path, const TestAudio& audio)
{
    std::vector<int32_t> stored = audio.samples;
    if (audio.bits == 8)
        for (int32_t& v : stored) v += 128;  // 8-bit WAV samples are unsigned
    return WavBuilder()
        .Format(1, uint16_t(audio.channels), uint32_t(audio.rate), uint16_t(audio.bits))
        .Samples(stored, audio.bits / 8)
        .WriteTo(path);
}

namespace {

uint32_t Le(const QByteArray& b, qsizetype at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

int32_t SignExtend(uint32_t v, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    return int32_t((v ^ sign) - sign);
}

}  // namespace

TestAudio ReadTestWav(const QString& path)
{
    TestAudio audio;
    audio.channels = 0;
    const QByteArray bytes = ReadFileBytes(path);
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") return audio;
    int channels = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Le(bytes, at + 4, 4);
        const QByteArray id = bytes.mid(at, 4);
        if (id == "fmt " && size >= 16) {
            channels = int(Le(bytes, at + 10, 2));
            audio.rate = int(Le(bytes, at + 12, 4));
            audio.bits = int(Le(bytes, at + 22, 2));
        } else if (id == "data" && channels > 0) {
            const int width = audio.bits / 8;
            const qsizetype end = std::min<qsizetype>(bytes.size(), at + 8 + qsizetype(size));
            for (qsizetype p = at + 8; p + width <= end; p += width) {
                const uint32_t raw = Le(bytes, p, width);
                audio.samples.push_back(audio.bits == 8 ? int32_t(raw) - 128
                                                        : SignExtend(raw, audio.bits));
            }
            audio.channels = channels;
            return audio;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return audio;
}

namespace {

// The program-wide switches a run reads, restored when the run ends.
struct RunSwitches {
    int loop = settings::kLoopPreview.Read();
    bool left = g_bLeftOnly;
    bool right = g_bRightOnly;
    ~RunSwitches()
    {
        settings::kLoopPreview.Write(loop);
        g_bLeftOnly = left;
        g_bRightOnly = right;
        g_bAbort = 0;
    }
};

}  // namespace

namespace {

// One run through the block loop: a filter, or a chain (type 28) when chain is set.
FilterRunResult_ RunOnAudio(COvFilter* filter, IFilterChainRun* chain, const TestAudio& input,
                            const QString& folder, const FilterRunOptions& options)
{
    FilterRunResult_ run;
    const QString in = folder + "/in.wav";
    const QString out = folder + "/out.wav";
    if (!WriteTestWav(in, input)) return run;
    QFile::remove(out);  // a run after a run: no overwrite question
    if (options.selective && !WriteTestWav(out, input)) return run;
    RunSwitches saved;
    settings::kLoopPreview.Write(0);
    g_bLeftOnly = options.leftOnly;
    g_bRightOnly = options.rightOnly;
    g_bAbort = 0;

    CWaveBuffer source(options.blockLength, options.blockLength);
    if (source.OpenForRead(in, true) != 0) return run;
    if (filter) {
        filter->SetChannelFlags(options.leftOnly, options.rightOnly);
        filter->SetRunning(true);
    }
    FilterRunRequest request;
    request.source = &source;
    request.destination = out;
    request.rangeStart = options.startByte;
    request.rangeEnd = options.endByte;
    request.channelMode = ChannelMode(options.channelMode);  // -1: kBySource
    request.selective = options.selective;
    request.filterType = options.filterType >= 0 ? options.filterType
                         : filter                ? filter->GetType()
                                                 : FilterType::kMultiFilter;
    request.filter = filter;
    request.chain = chain;
    {
        std::optional<FileSizeLimit> full;
        if (options.outputLimitBytes > 0) full.emplace(rlim_t(options.outputLimitBytes));
        run.result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
    }
    if (filter) filter->SetRunning(false);
    run.output = ReadTestWav(out);
    return run;
}

}  // namespace

FilterRunResult_ RunFilterOnAudio(COvFilter& filter, const TestAudio& input, const QString& folder,
                                  const FilterRunOptions& options)
{
    return RunOnAudio(&filter, nullptr, input, folder, options);
}

FilterRunResult_ RunChainOnAudio(IFilterChainRun& chain, const TestAudio& input,
                                 const QString& folder, const FilterRunOptions& options)
{
    return RunOnAudio(nullptr, &chain, input, folder, options);
}

namespace {

int EndOf(const std::vector<double>& x, int to)
{
    return to < 0 ? int(x.size()) : std::min(to, int(x.size()));
}

}  // namespace

double RmsOf(const std::vector<double>& x, int from, int to)
{
    to = EndOf(x, to);
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (int i = from; i < to; ++i) sum += x[size_t(i)] * x[size_t(i)];
    return std::sqrt(sum / (to - from));
}

double SnrDb(const std::vector<double>& reference, const std::vector<double>& test, int from,
             int to)
{
    to = std::min(EndOf(reference, to), int(test.size()));
    double signal = 0.0, error = 0.0;
    for (int i = from; i < to; ++i) {
        const double r = reference[size_t(i)];
        const double e = test[size_t(i)] - r;
        signal += r * r;
        error += e * e;
    }
    if (error == 0.0) return 300.0;
    return 10.0 * std::log10(signal / error);
}

double ToneLevelDb(const std::vector<double>& x, double hz, double rate, int from, int to)
{
    to = EndOf(x, to);
    const int n = to - from;
    if (n <= 0) return -400.0;
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = from; i < to; ++i) {
        const double s0 = x[size_t(i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    const double amplitude = 2.0 * std::sqrt(std::max(power, 0.0)) / n;
    return 20.0 * std::log10(std::max(amplitude, 1e-20));
}
