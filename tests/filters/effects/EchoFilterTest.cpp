// tests/filters/effects/EchoFilterTest.cpp — the echo: no wet mix gives the input back, each
// routing mode puts its echoes at the measured delay and level, feedback repeats them, extreme
// parameters run cleanly.
#include "filters/effects/EchoFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kImpulseAt = 100;
constexpr int kFrames = 3000;

// p0 delay 1 (0.1 ms), p1 level 1 %, p2 delay 2, p3 level 2 %, p4 wet %, p5 feedback %, p6 mode.
COvFilter::FilterParams EchoParams(int delay1, int level1, int delay2, int level2, int wet,
                                   int feedback, int mode)
{
    return {delay1, level1, delay2, level2, wet, feedback, mode, 0, 0, 0, 0};
}

std::vector<double> Impulse(double amplitude)
{
    std::vector<double> x(kFrames, 0.0);
    x[kImpulseAt] = amplitude;
    return x;
}

TEST(EchoFilter, NoWetMixGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CEchoFilter filter;
        filter.SetParams(EchoParams(123, 80, 456, 70, 0, 60, 0));
        std::vector<std::vector<double>> data;
        for (int c = 0; c < channels; ++c) data.push_back(SeededNoise(7001, 0.5, 11 + c));
        const TestAudio in = MakeTestAudio(data);
        FilterRunOptions options;
        options.blockLength = 333 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 0);
    }
}

// One echo per row: the channel it is heard on, frames after the impulse, level of the input.
struct EchoTap {
    int channel, frames;
    double gain;
};
struct EchoCase {
    const char* name;
    int channels;
    bool rightImpulse;  // the right input carries the impulse too (else silent)
    COvFilter::FilterParams params;
    std::vector<EchoTap> taps;  // dry at 0 included
};

// At 44100 Hz a delay of 100 is 441 frames, 200 is 882. Wet 50 % halves both paths. An echo
// feeds back one frame after it is heard, so each repeat comes one frame later than the delay.
// clang-format off
const EchoCase kEchoCases[] = {
    {"discrete stereo", 2, true, EchoParams(100, 50, 200, 25, 50, 0, 0),
        {{0, 0, 0.5}, {0, 441, 0.25}, {0, 882, 0.0}, {1, 0, 0.5}, {1, 882, 0.125}, {1, 441, 0.0}}},
    {"discrete stereo reverse", 2, true, EchoParams(100, 50, 200, 25, 50, 0, 1),
        {{0, 441, 0.0}, {0, 882, 0.125}, {1, 441, 0.25}, {1, 882, 0.0}}},
    {"feedback repeats the echo", 2, true, EchoParams(100, 50, 200, 25, 50, 50, 0),
        {{0, 441, 0.25}, {0, 882, 0.0}, {0, 883, 0.0625}, {0, 1325, 0.015625}}},
    {"summed mono, stereo out", 2, false, EchoParams(100, 50, 200, 25, 50, 0, 2),
        {{0, 441, 0.125}, {1, 882, 0.0625}}},
    {"summed mono, mono out", 2, false, EchoParams(100, 50, 200, 25, 50, 0, 3),
        {{0, 1323, 0.03125}, {1, 1323, 0.03125}, {0, 441, 0.0}}},
    {"echo off leaves the dry part", 2, true, EchoParams(100, 50, 200, 25, 50, 0, 4),
        {{0, 0, 0.5}, {0, 441, 0.0}, {1, 882, 0.0}}},
    {"mono chains line 1 into line 2", 1, false, EchoParams(100, 50, 200, 25, 50, 0, 0),
        {{0, 0, 0.5}, {0, 441, 0.0}, {0, 1323, 0.0625}}},
};
// clang-format on

TEST(EchoFilter, EchoesSitAtTheirDelayAndLevel)
{
    for (const EchoCase& c : kEchoCases) {
        SCOPED_TRACE(c.name);
        CEchoFilter filter;
        filter.SetParams(c.params);
        std::vector<std::vector<double>> data{Impulse(0.5)};
        if (c.channels == 2)
            data.push_back(c.rightImpulse ? Impulse(0.5) : std::vector<double>(kFrames, 0.0));
        const TestAudio in = MakeTestAudio(data, 24);
        FilterRunOptions options;
        options.blockLength = 500 * c.channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (const EchoTap& tap : c.taps) {
            const auto y = run.output.Channel(tap.channel);
            const double expected = tap.gain * 0.5 * in.FullScale();
            EXPECT_NEAR(y[kImpulseAt + tap.frames], expected, 2.0)
                << "channel " << tap.channel << " at +" << tap.frames;
        }
    }
}

TEST(EchoFilter, FilteredAndInvertedEchoStaysBoundedAndFlipsSign)
{
    CEchoFilter filter;
    COvFilter::FilterParams params = EchoParams(100, 100, 100, 100, 100, 90, 0);
    params[CEchoFilter::kLowPass] = 1;
    params[CEchoFilter::kHighPass] = 1;
    params[CEchoFilter::kInvert] = 1;
    filter.SetParams(params);
    const TestAudio in = MakeTestAudio({SumOfTones({{4000, 0.3}}, 20000)}, 24);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    const auto x = in.Channel(0);
    const auto y = run.output.Channel(0);
    // Echoes of a steady tone under 90 % feedback: bounded, and the first echo (mono: through
    // both lines, 882 frames) is inverted.
    EXPECT_LT(RmsOf(y, 5000), 10 * RmsOf(x));
    double dot = 0;
    for (int i = 882; i < 1323; ++i) dot += y[size_t(i)] * x[size_t(i - 882)];
    EXPECT_LT(dot, 0.0);
}

}  // namespace
