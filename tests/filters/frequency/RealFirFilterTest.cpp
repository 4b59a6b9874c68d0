// tests/filters/frequency/RealFirFilterTest.cpp — the brick-wall FIR: a single unit tap gives the
// input back, the linear-phase delay, the four types' pass and stop bands, the odd band-stop
// length, a reversed band, and extreme parameters.
#include "filters/frequency/RealFirFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills the first four of the eleven filter parameters and leaves the other seven at zero. The
// tests below use type 0 for low-pass, 1 for high-pass, 2 for band-pass and 3 for band-stop; upper
// matters to the two band types and is 0 for the others.
COvFilter::FilterParams FirParams(int freq, int upper, int length, int type)
{
    return {freq, upper, length, type, 0, 0, 0, 0, 0, 0, 0};
}

TEST(RealFirFilter, HalfRateLowPassPassesTheSignalDelayedByHalfItsLength)
{
    for (int length : {1, 101}) {
        SCOPED_TRACE(length);
        CRealFirFilter filter;
        filter.SetParams(FirParams(22050, 0, length, 0));
        const TestAudio in =
            MakeTestAudio({SeededNoise(10007, 0.5, 1), SeededNoise(10007, 0.5, 2)});
        FilterRunOptions options;
        // blockLength counts samples over both channels, so this is 999 frames a block. 10007
        // frames make ten such blocks and a last one of 17 frames.
        options.blockLength = 2 * 999;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        // A symmetric FIR delays by half its span: 0 frames for length 1, 50 for length 101.
        const size_t delay = size_t(length - 1) / 2;
        for (int c = 0; c < 2; ++c) {
            const auto x = in.Channel(c);
            const auto y = run.output.Channel(c);
            // Starting at delay keeps the unsigned index i - delay from wrapping below zero.
            for (size_t i = delay; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i - delay], 1.0) << i;
        }
    }
}

// One tone sent through one filter; its gain at hz must lie from minDb to maxDb. The band-stop
// rows ask for 1000 taps, which the filter runs as 999.
struct BandCase {
    const char* name;
    COvFilter::FilterParams params;
    double hz;
    double minDb, maxDb;
};
// clang-format off
const BandCase kBandCases[] = {
    {"low-pass passes 500 Hz",      FirParams(1000, 0, 1001, 0),    500,  -1.0,  1.0},
    {"low-pass stops 2 kHz",        FirParams(1000, 0, 1001, 0),    2000, -200, -25},
    {"high-pass passes 4 kHz",      FirParams(2000, 0, 1001, 1),    4000, -1.0,  1.0},
    {"high-pass stops 500 Hz",      FirParams(2000, 0, 1001, 1),    500,  -200, -25},
    {"band-pass passes its centre", FirParams(1000, 3000, 1001, 2), 2000, -1.0,  1.0},
    {"band-pass stops 5 kHz",       FirParams(1000, 3000, 1001, 2), 5000, -200, -25},
    {"band-stop stops its centre",  FirParams(1000, 3000, 1000, 3), 2000, -200, -25},
    {"band-stop passes 5 kHz",      FirParams(1000, 3000, 1000, 3), 5000, -1.0,  1.0},
};
// clang-format on

TEST(RealFirFilter, PassesAndStopsTheNamedBands)
{
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.name);
        CRealFirFilter filter;
        filter.SetParams(c.params);
        const TestAudio in = MakeTestAudio({SumOfTones({{c.hz, 0.5}}, 20000)});
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        // The first 2000 frames are left out: with 1001 taps the output still builds up over the
        // first 1000.
        const double gain = ToneGainDb(in, run.output, c.hz, 0, 2000, 20000);
        EXPECT_GE(gain, c.minDb);
        EXPECT_LE(gain, c.maxDb);
    }
}

TEST(RealFirFilter, BandStopRunsAnOddLengthAndAReversedBandIsNarrow)
{
    CRealFirFilter filter;
    filter.SetParams(FirParams(1000, 3000, 1000, 3));
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.1}}, 3000)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    // An even band-stop length drops to the next odd one, 1000 to 999, which puts the delay on a
    // whole sample: (999 - 1) / 2 = 499.
    EXPECT_EQ(filter.TapCount(), 999);

    CRealFirFilter reversed;  // upper below lower: a 0.01 Hz band-pass passes next to nothing
    reversed.SetParams(FirParams(3000, 1000, 501, 2));
    const TestAudio tone = MakeTestAudio({SumOfTones({{3000, 0.5}}, 8000)});
    const auto run = RunFilterOnAudio(reversed, tone, TestFolder());
    ASSERT_EQ(run.result, 0);
    // The tone sits on the lower frequency given. Below -40 dB its amplitude of 0.5 has to shrink
    // to less than 0.005.
    EXPECT_LT(ToneGainDb(tone, run.output, 3000, 0, 1000, 8000), -40.0);
}

}  // namespace
