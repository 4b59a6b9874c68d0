// tests/filters/effects/SweeperFilterTest.cpp — the filter sweeper: where the swept notch sits at
// the start, middle and end of the range, the low-pass and high-pass corner, a second run sweeping
// again, presets, extreme parameters.
#include "filters/effects/SweeperFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Runs the sweeper filter over generated tones and noise and judges it by the audio that comes
// back. Each audio test sets the parameters first, passes the filter to RunFilterOnAudio and
// checks the result code before it measures the output. A moving notch is located by its quietest
// 10 ms window, while a corner held still is measured as a gain at one frequency. The sweep law
// itself is checked directly through the static SweepHz, and presets through a save and load
// between two filter objects.
COvFilter::FilterParams SweepParams(int start, int stop, int kind, int sweep)
{
    // Kind 0 is the low-pass, 1 the high-pass and 2 the notch. Sweep 0 is linear, 1 logarithmic,
    // and 2 is expected to behave like 1.
    return {start, stop, kind, sweep, 0, 0, 0, 0, 0, 0, 0};
}

// The share of the run (0..1) at whose window the tone is quietest, from 10 ms windows.
double QuietestShare(const std::vector<double>& x, double rate)
{
    // At 44100 Hz a window is 441 samples. The rate must be at least 100, or the window becomes
    // zero and the next line divides by it.
    const int window = int(rate / 100);
    // Integer division drops a partial window at the end; 88200 samples give exactly 200 windows.
    const int windows = int(x.size()) / window;
    int quietest = 0;
    double lowest = 1e300;
    for (int w = 0; w < windows; ++w) {
        const double rms = RmsOf(x, w * window, (w + 1) * window);
        // The strict comparison keeps the earliest of equally quiet windows.
        if (rms < lowest) lowest = rms, quietest = w;
    }
    // The half takes the centre of the window: window 100 of 200 gives 0.5025. The result
    // therefore never reaches 0 or 1 exactly.
    return (quietest + 0.5) / windows;
}

struct NotchCase {
    const char* name;
    int channels;
    COvFilter::FilterParams params;
    // Derived from the range and the share: linear 10 to 10000 passes 10 + 0.25 * 9990 = 2507.5 Hz
    // a quarter in, and the logarithmic middle is sqrt(10 * 10000) = 316.2 Hz.
    double toneHz;
    double share;  // where in the range the notch passes the tone
};
// clang-format off
const NotchCase kNotchCases[] = {
    {"linear, middle",               1, SweepParams(10, 10000, 2, 0), 5005,   0.5},
    {"linear, a quarter in",         1, SweepParams(10, 10000, 2, 0), 2507.5, 0.25},
    {"logarithmic, middle",          1, SweepParams(10, 10000, 2, 1), 316.2,  0.5},
    {"exponential as logarithmic",   1, SweepParams(10, 10000, 2, 2), 316.2,  0.5},
    {"start of the range",           1, SweepParams(1000, 9000, 2, 0), 1000,  0.0},
    {"end of the range",             1, SweepParams(1000, 9000, 2, 0), 9000,  1.0},
    {"downward sweep, middle",       1, SweepParams(9000, 1000, 2, 0), 5000,  0.5},
    {"stereo counts both channels",  2, SweepParams(10, 10000, 2, 0), 5005,   0.5},
};
// clang-format on

TEST(SweeperFilter, TheNotchPassesTheToneWhereTheSweepSaysSo)
{
    const int frames = 88200;
    for (const NotchCase& c : kNotchCases) {
        SCOPED_TRACE(c.name);
        const auto tone = SumOfTones({{c.toneHz, 0.5}}, frames);
        const TestAudio in =
            MakeTestAudio(std::vector<std::vector<double>>(size_t(c.channels), tone));
        CSweeperFilter filter;
        filter.SetParams(c.params);
        FilterRunOptions options;
        // Scaled by the channel count so that mono and stereo get matching blocks. 88200 is not a
        // multiple of 1111, so the sweep must also carry on correctly through a short last block.
        options.blockLength = 1111 * c.channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int channel = 0; channel < c.channels; ++channel) {
            const auto out = run.output.Channel(channel);
            // With 200 windows the tolerance of 0.03 is about six windows, so an expected share of
            // 0 accepts windows 0 to 5.
            EXPECT_NEAR(QuietestShare(out, in.rate), c.share, 0.03) << "channel " << channel;
            // Away from the notch the tone passes.
            const int far = c.share < 0.5 ? frames - 4410 : 0;
            // The loudness is taken over 4410 frames at the end of the run for an early notch,
            // otherwise at its beginning. The factor 0.6 allows a loss of about 4.4 dB.
            EXPECT_GT(RmsOf(out, far, far + 4410),
                      0.6 * RmsOf(in.Channel(channel), far, far + 4410));
        }
    }
}

TEST(SweeperFilter, SweepFrequencyAtStartMiddleAndEnd)
{
    struct Case {
        bool log;
        uint32_t position;
        double hz;
    };
    for (const Case& c : {Case{false, 0, 10}, Case{false, 500, 5005}, Case{false, 1000, 10000},
                          Case{true, 0, 10}, Case{true, 500, 316.23}, Case{true, 1000, 10000}}) {
        // Position 500 of 1000 gives 10 + 0.5 * 9990 = 5005 Hz linearly and 10 * sqrt(1000) =
        // 316.23 Hz logarithmically. Position 1000 must land on the stop frequency itself.
        EXPECT_NEAR(CSweeperFilter::SweepHz(10, 10000, c.log, c.position, 1000), c.hz, 0.01);
    }
    // An empty range divides by one, and zero frequencies never reach a logarithm.
    EXPECT_DOUBLE_EQ(CSweeperFilter::SweepHz(10, 10000, false, 0, 0), 10);
    EXPECT_TRUE(std::isfinite(CSweeperFilter::SweepHz(0, 0, true, 5, 0)));
}

// Power gain in dB of a first-order bilinear low-pass with its corner at fc, at f.
double FirstOrderLowPassDb(double f, double fc, double rate)
{
    // The bilinear transform warps frequency by a tangent, so the ratio is taken between tangents.
    // At f = fc it is 1, which gives -3.01 dB. Both frequencies must stay below half the rate.
    const double r =
        std::tan(3.141592653589793 * f / rate) / std::tan(3.141592653589793 * fc / rate);
    return -10 * std::log10(1 + r * r);
}

TEST(SweeperFilter, FixedLowAndHighPassFollowTheirCorner)
{
    struct Case {
        const char* name;
        int kind, setting;
        double toneHz, gainDb;
    };
    const Case cases[] = {
        {"low pass at corner", 0, 1000, 1000, -3.01},
        {"low pass well below", 0, 1000, 100, 0.0},
        {"high pass at corner", 1, 1000, 1000, -3.01},
        {"high pass well above", 1, 1000, 10000, 0.0},
        // A setting far above 0.475 of the rate is held at 20947.5 Hz.
        {"stop held at the ceiling", 0, 80000, 20000, FirstOrderLowPassDb(20000, 20947.5, 44100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestAudio in = MakeTestAudio({SumOfTones({{c.toneHz, 0.5}}, 44100)});
        CSweeperFilter filter;
        // Equal start and stop values hold the corner still, so a single gain describes the whole
        // run.
        filter.SetParams(SweepParams(c.setting, c.setting, c.kind, 0));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_NEAR(ToneGainDb(in, run.output, c.toneHz, 0, 4410), c.gainDb, 0.3);
    }
}

TEST(SweeperFilter, ASecondRunSweepsAgainFromTheStart)
{
    const TestAudio in = MakeTestAudio({SeededNoise(20000, 0.4, 3), SeededNoise(20000, 0.4, 4)});
    CSweeperFilter filter;
    filter.SetParams(SweepParams(100, 8000, 2, 1));
    const auto first = RunFilterOnAudio(filter, in, TestFolder());
    // The same object runs again without new parameters. A sweep position or filter memory left
    // over from the first run would change samples, and the tolerance of 0 would show it.
    const auto second = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(second.result, 0);
    ExpectSameAudio(first.output, second.output, 0);
}

TEST(SweeperFilter, PresetsKeepTheFiveStoredValues)
{
    CSweeperFilter saved;
    saved.SetParams({123, 4567, 1, 1, 9, 77, 5, 5, 5, 5, 5});
    // The two calls report success differently: SavePreset returns 1, LoadPreset returns 0.
    ASSERT_EQ(saved.SavePreset("Rise"), 1);
    CSweeperFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Rise"), 0);
    // The sixth value, 77, and the fives after it are not stored, so they come back as zero.
    const COvFilter::FilterParams expected{123, 4567, 1, 1, 9, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(loaded.GetParams(), expected);

    const auto before = loaded.GetParams();
    EXPECT_EQ(loaded.LoadPreset("Nothing Here"), 1);
    EXPECT_EQ(loaded.GetParams(), before);
    // Three values instead of five: the preset must be refused as a whole, with none of the three
    // applied.
    ASSERT_TRUE(loaded.WriteParm("Short", "Set", "1,2,3"));
    EXPECT_EQ(loaded.LoadPreset("Short"), 1);
    EXPECT_EQ(loaded.GetParams(), before);
}

}  // namespace
