// tests/filters/basic/NotchFilterTest.cpp — the notch: its depth at the centre and its -3 dB edges,
// the slot mode, the untouched bands, presets in their stored order and extreme parameters.
#include "filters/basic/NotchFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kNotchFrames = 44'101;
// 0.2 s at 44100 Hz. A narrow notch rings longer than a wide one, so shortening this would let the
// onset spoil the 60 Hz depth figures.
constexpr int kNotchSettle = 8820;

// The width is in hundredths of an octave, centred on a logarithmic scale: 1000 Hz with 100 has
// its edges at 1000 / 1.4142 = 707.1 Hz and 1000 x 1.4142 = 1414.2 Hz.
COvFilter::FilterParams NotchParams(int hz, int hundredthsOctave, int slot = 0)
{
    return {0, hz, hundredthsOctave, slot, 0, 0, 0, 0, 0, 0, 0};
}

// Builds a new filter for each call, so no state passes from one case to the next. The checks are
// EXPECT because ASSERT returns without a value and cannot be used in a function that returns a
// double.
double NotchGainAt(const COvFilter::FilterParams& params, double hz)
{
    CNotchFilter filter;
    filter.SetParams(params);
    const TestAudio in = MakeTestAudio({SumOfTones({{hz, 0.5}}, kNotchFrames)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples.size(), in.samples.size());
    return ToneGainDb(in, run.output, hz, 0, kNotchSettle);
}

// Both limits are inclusive. For the stopped bands -200 merely leaves the depth open, and maxDb is
// the limit that decides.
struct NotchCase {
    const char* name;
    COvFilter::FilterParams params;
    double hz;
    double minDb, maxDb;
};
// clang-format off
const NotchCase kNotchCases[] = {
    {"one octave at 1 kHz: deep at the centre", NotchParams(1000, 100),    1000,   -200, -40},
    {"one octave: lower edge -3 dB",            NotchParams(1000, 100),    707.1,  -3.3, -2.7},
    {"one octave: upper edge -3 dB",            NotchParams(1000, 100),    1414.2, -3.3, -2.7},
    {"one octave: 100 Hz untouched",            NotchParams(1000, 100),    100,    -0.3,  0.1},
    {"one octave: 10 kHz untouched",            NotchParams(1000, 100),    10000,  -0.3,  0.1},
    {"narrow 60 Hz: deep",                      NotchParams(60, 10),       60,     -200, -30},
    {"narrow 60 Hz: 120 Hz untouched",          NotchParams(60, 10),       120,    -0.3,  0.1},
    {"slot 60 Hz passes 60 Hz",                 NotchParams(60, 10, 1),    60,     -0.3,  0.1},
    {"slot 60 Hz stops 120 Hz",                 NotchParams(60, 10, 1),    120,    -200, -20},
    {"zero width leaves the signal",            NotchParams(1000, 0),      1000,   -0.1,  0.1},
};
// clang-format on

TEST(NotchFilter, CutsItsBandAndSparesTheRest)
{
    for (const NotchCase& c : kNotchCases) {
        SCOPED_TRACE(c.name);
        const double gain = NotchGainAt(c.params, c.hz);
        EXPECT_GE(gain, c.minDb);
        EXPECT_LE(gain, c.maxDb);
    }
}

TEST(NotchFilter, OneOctaveHasQOfRootTwo)
{
    CNotchFilter filter;
    filter.SetParams(NotchParams(1000, 100));
    // Only the coefficients are read, and only after the run, so 100 frames are enough.
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.1}}, 100)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    // For a width of b octaves Q is sqrt(2^b) / (2^b - 1); with b = 1 that is 1.41421 / 1.
    EXPECT_NEAR(filter.Coefficients().q, 1.41421, 1e-3);
}

TEST(NotchFilter, PresetsAreStoredInTheirOrder)
{
    CNotchFilter saved;
    saved.SetParams(NotchParams(50, 25, 1));
    ASSERT_EQ(saved.SavePreset("Hum"), 1);
    // The section call takes fields 0 to 3 inclusive. The slot flag comes fourth, after a zero, so
    // the stored order is not simply the parameter array from slot 1 on.
    EXPECT_EQ(saved.ReadParm("Hum", "Set").section(',', 0, 3), "50,25,0,1");
}

}  // namespace
