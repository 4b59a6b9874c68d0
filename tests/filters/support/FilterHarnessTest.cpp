// tests/filters/support/FilterHarnessTest.cpp — the harness itself: a filter that passes its input
// gives back the file it was given, for every width and channel count, and a half-gain filter
// halves it (the output is read in its own scale).
#include "FilterHarness.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/OvFilter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class CGainProbe final : public COvFilter {
public:
    explicit CGainProbe(double gain) : m_gain(gain) { SetIdentity(99, "Probe", "Probe Filter"); }
    int Begin(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int End(CWaveBuffer&, CWaveBuffer&) override { return 1; }
    int Process(CWaveBuffer& in, CWaveBuffer& out) override
    {
        const int32_t* start = in.GetBlockStart();
        const int32_t* end = in.GetWritePointer();
        for (std::ptrdiff_t i = 0; i < end - start; ++i)
            if (!out.WriteSample(OutputSample(start[i], start[i] * m_gain,
                                              ChannelOfSample(i, in.GetChannels()))))
                return 0;
        return 1;
    }

private:
    double m_gain;
};

TestAudio Sines(int channels, int bits, int frames)
{
    std::vector<std::vector<double>> data(size_t(channels),
                                          std::vector<double>(size_t(frames), 0.0));
    const double rate = 44100.0;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            data[size_t(c)][size_t(i)] =
                0.5 * std::sin(2 * std::numbers::pi * (440 + 110 * c) * i / rate);
    return MakeTestAudio(data, bits);
}

struct HarnessCase {
    const char* name;
    int channels, bits;
};
const HarnessCase kHarnessCases[] = {
    {"mono 16", 1, 16}, {"stereo 16", 2, 16}, {"mono 24", 1, 24}, {"stereo 8", 2, 8}};

TEST(FilterHarness, PassThroughGivesTheFileBack)
{
    for (const HarnessCase& c : kHarnessCases) {
        SCOPED_TRACE(c.name);
        const TestAudio in = Sines(c.channels, c.bits, 10007);
        CGainProbe probe(1.0);
        const auto run = RunFilterOnAudio(probe, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.output.channels, c.channels);
        EXPECT_EQ(run.output.bits, c.bits);
        EXPECT_EQ(run.output.samples, in.samples);
    }
}

TEST(FilterHarness, HalfGainHalvesTheToneInFileScale)
{
    const TestAudio in = Sines(1, 16, 8000);
    CGainProbe probe(0.5);
    const auto run = RunFilterOnAudio(probe, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    const double before = ToneLevelDb(in.Channel(0), 440, 44100);
    const double after = ToneLevelDb(run.output.Channel(0), 440, 44100);
    EXPECT_NEAR(after - before, -6.02, 0.05);
    EXPECT_NEAR(before, 20 * std::log10(0.5 * 32768), 0.1);
}

}  // namespace
