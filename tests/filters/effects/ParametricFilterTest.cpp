// tests/filters/effects/ParametricFilterTest.cpp — the paragraphic equaliser: its start settings
// give the input back, a peaking filter moves its centre by its gain at 44.1 and 48 kHz, the last
// filter is a high shelf, filters past the top run flat, presets keep all ten filters and the
// count, damaged presets are reported and load partly, extreme settings run cleanly.
#include "filters/effects/ParametricFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Each test writes a whole equaliser setting from a Bands value into a filter, then either runs
// generated audio through the filter or reads the setting back and compares the numbers. Bands
// works in linear gains while the test tables speak in dB, so Linear sits between the two. The
// preset tests save with one filter object and load with another, so that what is compared came
// through the stored preset and not from values still held by the object that saved them.
constexpr int kMax = CParametricFilter::kMaxFilters;

// The gains array is one longer than the other two: elements 0 to kMax - 1 belong to the filters,
// and element kMax is the output gain. All of them are linear factors, not dB.
struct Bands {
    std::array<double, kMax> widths, freqs;
    std::array<double, kMax + 1> gains;
    int count = kMax;

    // Every gain starts at 1, so a test that changes one filter measures that filter and the
    // output gain alone. The centres double from 20 Hz: index 0 is 20, index 5 is 640 and index 9
    // is 10240.
    Bands()
    {
        widths.fill(1.0);
        gains.fill(1.0);
        for (int i = 0; i < kMax; ++i) freqs[std::size_t(i)] = 20.0 * (1 << i);
    }
    // Hands over the full arrays even when count is smaller. The preset test depends on this: it
    // sets count to 3 and still expects all the filters back.
    void To(CParametricFilter& filter) const
    {
        filter.SetCurves(widths.data(), gains.data(), freqs.data(), nullptr, count);
    }
    // The result starts from the constructor's values, so an element that GetCurves left unwritten
    // would show its start value and not an undefined number.
    static Bands From(CParametricFilter& filter)
    {
        Bands b;
        filter.GetCurves(b.widths.data(), b.gains.data(), b.freqs.data(), nullptr, &b.count);
        return b;
    }
};

// Amplitude ratio for a level in dB: 0 gives 1, 6 gives about 1.995 and -2 gives about 0.794.
double Linear(double db)
{
    return std::pow(10.0, db / 20);
}

TEST(ParametricFilter, StartSettingsGiveTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CParametricFilter filter;
        std::vector<std::vector<double>> data;
        // A different seed per channel gives the two channels different noise, so swapped or mixed
        // channels cannot pass as equal.
        for (int c = 0; c < channels; ++c) data.push_back(SeededNoise(5003, 0.7, 21 + c));
        const TestAudio in = MakeTestAudio(data, 24);
        FilterRunOptions options;
        // Scaled by the channel count so that a block holds 999 whole frames. 5003 is no multiple
        // of 999, so the run ends with a short block of 8 frames.
        options.blockLength = 999 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

// One filter changed from the start settings per row; the level change at a measured tone.
struct ResponseCase {
    const char* name;
    int band;
    double hz, widthOctaves, gainDb;  // the changed filter
    // The filter at index count - 1 acts as the shelf. Band 1 with a count of 2 is therefore a
    // shelf, while band 2 with a count of 10 is a peak.
    int count;
    double probeHz, expectedDb;
};
// clang-format off
const ResponseCase kResponseCases[] = {
    {"peak lifts its centre",            2,   100, 1.0,  6.0, 10,   100,  6.0},
    {"cut lowers its centre",            5,  1000, 0.5, -9.0, 10,  1000, -9.0},
    {"narrow peak high up",              7,  5000, 0.2, 12.0, 10,  5000, 12.0},
    {"narrow peak leaves an octave off", 7,  5000, 0.2, 12.0, 10, 10000,  0.0},
    {"peak past the top runs flat",      8, 20000, 1.0, 12.0, 10, 20000,  0.0},
    {"shelf lifts the top",              1,  1000, 1.0,  6.0,  2, 15000,  6.0},
    {"shelf leaves the bottom",          1,  1000, 1.0,  6.0,  2,    30,  0.0},
    {"one filter is the shelf alone",    0,   500, 1.0, -6.0,  1, 12000, -6.0},
};
// clang-format on

TEST(ParametricFilter, FiltersShapeTheResponse)
{
    for (int rate : {44100, 48000}) {
        for (const ResponseCase& c : kResponseCases) {
            // The row is recognised by its centre frequency, not by its name, so another row added
            // at 20000 Hz would also be skipped at 48 kHz.
            if (c.hz == 20000 && rate != 44100) continue;  // at 48 kHz that band works
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate);
            Bands bands;
            bands.freqs[std::size_t(c.band)] = c.hz;
            bands.widths[std::size_t(c.band)] = c.widthOctaves;
            bands.gains[std::size_t(c.band)] = Linear(c.gainDb);
            // Every row also carries an output gain of -2 dB, which the check below adds to the
            // table value: the 6 dB peak must measure 4 dB, and a row that expects 0 must measure
            // -2, which shows the output gain working even where the filter does nothing.
            bands.gains[kMax] = Linear(-2.0);
            bands.count = c.count;
            CParametricFilter filter;
            bands.To(filter);
            const TestAudio in =
                MakeTestAudio({SumOfTones({{c.probeHz, 0.1}}, 32768, rate)}, 24, rate);
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            ASSERT_EQ(run.result, 0);
            // Measuring starts at frame 16384, halfway through, so that the filter's start-up
            // transient is left out.
            EXPECT_NEAR(ToneGainDb(in, run.output, c.probeHz, 0, 16384), c.expectedDb - 2.0, 0.5);
        }
    }
}

TEST(ParametricFilter, PresetKeepsAllTenFiltersAndTheCount)
{
    Bands bands;
    for (int i = 0; i < kMax; ++i) {
        bands.freqs[std::size_t(i)] = 37.5 * (i + 1);
        bands.widths[std::size_t(i)] = 0.05 + 0.3 * i;
        // Gains run from -4.5 to +4.5 dB in steps of 1 and miss 0 dB, so no filter keeps its start
        // gain and a lost value shows.
        bands.gains[std::size_t(i)] = Linear(i - 4.5);
    }
    bands.gains[kMax] = Linear(-3.7);
    // Filters 3 to 9 are out of use here, yet their values must survive the preset too.
    bands.count = 3;
    CParametricFilter saved;
    bands.To(saved);
    // The two calls report success in opposite ways: SavePreset returns 1, LoadPreset returns 0.
    ASSERT_EQ(saved.SavePreset("Three"), 1);
    CParametricFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Three"), 0);
    const Bands back = Bands::From(loaded);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(loaded.GetParams()[CParametricFilter::kCount], 3);
    // The output gain is kept as a whole number of tenths of a dB, so -3.7 dB becomes -37. That is
    // why it can be compared to within 1e-9 further down, while the filters' values get wider
    // limits.
    EXPECT_EQ(loaded.GetParams()[CParametricFilter::kOutputTenthsDb], -37);
    for (int i = 0; i < kMax; ++i) {
        EXPECT_NEAR(back.freqs[std::size_t(i)], bands.freqs[std::size_t(i)], 1e-3) << i;
        EXPECT_NEAR(back.widths[std::size_t(i)], bands.widths[std::size_t(i)], 1e-5) << i;
        EXPECT_NEAR(back.gains[std::size_t(i)], bands.gains[std::size_t(i)], 1e-5) << i;
    }
    EXPECT_NEAR(back.gains[kMax], bands.gains[kMax], 1e-9);
    EXPECT_TRUE(TestMessages().Texts().empty());
}

TEST(ParametricFilter, DamagedPresetIsReportedAndLoadsPartly)
{
    CParametricFilter saved;
    ASSERT_EQ(saved.SavePreset("Damaged"), 1);
    // Replaces just the list of widths with one that stops after two numbers; the rest of the
    // preset stays as saved.
    ASSERT_TRUE(saved.WriteParm("Damaged", "Q", "2,3,"));
    CParametricFilter loaded;
    // The load still returns 0 here, so the recorded message is the one sign of the damage.
    EXPECT_EQ(loaded.LoadPreset("Damaged"), 0);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              "ERROR: Cannot load filter preset, please delete, then re-save this filter preset.");
    const Bands back = Bands::From(loaded);
    EXPECT_EQ(back.widths[0], 2.0);
    EXPECT_EQ(back.widths[1], 3.0);
    // The list ended before this element, so it keeps the start width of 1.
    EXPECT_EQ(back.widths[2], 1.0);
    EXPECT_EQ(back.freqs[9], 10240.0);
}

TEST(ParametricFilter, MissingPresetSetsTenFiltersAndReportsNotLoaded)
{
    CParametricFilter filter;
    Bands bands;
    // A count other than kMax beforehand proves that the failed load itself sets it to kMax.
    bands.count = 4;
    bands.To(filter);
    EXPECT_EQ(filter.LoadPreset("Nowhere"), 1);
    EXPECT_EQ(filter.FilterCount(), kMax);
    EXPECT_TRUE(TestMessages().Texts().empty());
}

TEST(ParametricFilter, ExtremeBandsRunCleanly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double extremes[] = {0.0,   -1.0,   nan,
                               1e300, -1e300, std::numeric_limits<double>::infinity()};
    for (double value : extremes) {
        // -5 and 99 lie outside the valid range and must be brought back to 1 to kMax.
        for (int count : {-5, 1, 2, 10, 99}) {
            SCOPED_TRACE(testing::Message() << value << " count " << count);
            Bands bands;
            bands.widths.fill(value);
            // This also fills element kMax, so the output gain takes the extreme value as well.
            bands.gains.fill(value);
            bands.freqs.fill(value);
            bands.count = count;
            CParametricFilter filter;
            bands.To(filter);
            EXPECT_GE(filter.FilterCount(), 1);
            EXPECT_LE(filter.FilterCount(), kMax);
            const TestAudio in =
                MakeTestAudio({SeededNoise(1501, 0.5, 9), SeededNoise(1501, 0.5, 8)});
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            EXPECT_EQ(run.result, 0);
            // Just completion and length are checked; the sample values are left open for such
            // settings.
            EXPECT_EQ(run.output.samples.size(), in.samples.size());
        }
    }
}

}  // namespace
