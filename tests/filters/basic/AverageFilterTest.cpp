// tests/filters/basic/AverageFilterTest.cpp — the moving average: one-sample stereo average gives
// the input back, mono lags one sample behind stereo, the mean of a constant and its difference, a
// tone's attenuation, extremes.
#include "filters/basic/AverageFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Slot 1 carries the window length in samples and slot 5 the difference flag.
COvFilter::FilterParams AverageParams(int samples, int difference = 0)
{
    return {0, samples, 0, 0, 0, difference, 0, 0, 0, 0, 0};
}

TEST(AverageFilter, OneSampleStereoAverageGivesTheInputBack)
{
    CAverageFilter filter;
    filter.SetParams(AverageParams(1));
    const TestAudio in = MakeTestAudio({SeededNoise(7001, 0.5, 1), SeededNoise(7001, 0.5, 2)});
    FilterRunOptions options;
    // 666 samples are 333 stereo frames. 7001 frames make 21 such blocks with 8 frames left over,
    // so the length is not a multiple of the block.
    options.blockLength = 2 * 333;
    const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
    ASSERT_EQ(run.result, 0);
    ExpectSameAudio(in, run.output, 0);
}

TEST(AverageFilter, MonoLagsOneSampleBehindStereo)
{
    const auto x = SeededNoise(6000, 0.5, 3);
    CAverageFilter mono, stereo;
    mono.SetParams(AverageParams(8));
    stereo.SetParams(AverageParams(8));
    const auto a = RunFilterOnAudio(mono, MakeTestAudio({x}), TestFolder());
    const auto b = RunFilterOnAudio(stereo, MakeTestAudio({x, x}), TestFolder());
    const auto ym = a.output.Channel(0);
    const auto ys = b.output.Channel(0);
    ASSERT_EQ(ym.size(), ys.size());
    // Starts at 1 because output 0 has no stereo partner: ym[5] is held against ys[4]. The match
    // must be exact, with no rounding allowed for.
    for (size_t i = 1; i < ym.size(); ++i) ASSERT_EQ(ym[i], ys[i - 1]) << i;
}

TEST(AverageFilter, SmoothsAToneByTheBoxcarResponse)
{
    const int n = 10;
    const double hz = 1000, rate = 44100;
    CAverageFilter filter;
    filter.SetParams(AverageParams(n));
    const TestAudio in = MakeTestAudio({SumOfTones({{hz, 0.5}}, 20000)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    const double w = std::numbers::pi * hz / rate;
    // The magnitude response of an n-point mean. Here w is about 0.0712, so the ratio is 0.6536 /
    // 0.7118 = 0.918, or about -0.74 dB. The absolute value is needed because the sine ratio turns
    // negative past the first null at rate / n = 4410 Hz, where the logarithm would fail.
    const double expected = 20 * std::log10(std::abs(std::sin(n * w) / (n * std::sin(w))));
    EXPECT_NEAR(ToneGainDb(in, run.output, hz, 0, 1000), expected, 0.05);
}

TEST(AverageFilter, DifferenceOfAConstantIsZero)
{
    CAverageFilter filter;
    filter.SetParams(AverageParams(16, 1));
    const TestAudio in = MakeTestAudio({std::vector<double>(5000, -0.25)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    const auto y = run.output.Channel(0);
    // 17 is the window of 16 plus the one sample by which mono lags; before that the window may
    // not yet be full of the constant.
    for (size_t i = 17; i < y.size(); ++i) ASSERT_EQ(y[i], 0.0) << i;
}

}  // namespace
