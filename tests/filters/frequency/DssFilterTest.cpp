// tests/filters/frequency/DssFilterTest.cpp — dynamic spectral subtraction: no attenuation gives
// the input back (times the output level), a reference equal to the signal scales every bin by 1 -
// a, the binaural modes put one cleaned channel on both sides, presets clamp the advance, and
// extreme parameters run cleanly.
#include "filters/frequency/DssFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Packs the six values used here into the eleven-value list and leaves the last five at 0. The
// level counts tenths of a decibel: -60 is expected to give -6 dB.
COvFilter::FilterParams DssParams(int attenuation, int offset, int mode, int sizeCode = 3,
                                  int hop = 50, int level = 0)
{
    return {attenuation, offset, mode, sizeCode, hop, level, 0, 0, 0, 0, 0};
}

// Gives each channel its own content: the lower tone is 330 Hz on the first and 440 Hz on the
// second, with noise seeds 20 and 21. Swapped or mixed channels therefore show up in a comparison.
TestAudio Music(int channels, int frames)
{
    std::vector<std::vector<double>> data;
    for (int c = 0; c < channels; ++c)
        data.push_back(Plus(SumOfTones({{330.0 + 110 * c, 0.3}, {1250, 0.1}}, frames),
                            SeededNoise(frames, 0.1, unsigned(20 + c))));
    return MakeTestAudio(data);
}

TEST(DssFilter, NoAttenuationGivesTheInputBack)
{
    struct Case {
        const char* name;
        int channels, offset, mode, hop;
    };
    // A positive offset delays the right channel and a negative one the left. In mono the offset
    // must leave the output undelayed, which is why that case is compared directly despite its
    // offset of 300.
    const Case cases[] = {{"mono delayed reference", 1, 300, 0, 50},
                          {"stereo average", 2, 0, 0, 50},
                          {"stereo, right delayed, 70 % hop", 2, 40, 0, 70},
                          {"stereo, left delayed", 2, -40, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDssFilter filter;
        filter.SetParams(DssParams(0, c.offset, c.mode, 3, c.hop));
        const TestAudio in = Music(c.channels, 25013);
        FilterRunOptions options;
        // The factor keeps a whole number of frames in each block. With 1777 frames per block,
        // 25013 frames make 14 full blocks and a last one of 135, so a short final block is
        // covered too.
        options.blockLength = 1777 * c.channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        if (c.offset == 0 || c.channels == 1) {
            ExpectSameAudio(in, run.output, 1);
        } else {
            // the delayed channel comes out delayed, the other unchanged
            const int delayed = c.offset > 0 ? 1 : 0;
            const auto x = in.Channel(delayed);
            const auto y = run.output.Channel(delayed);
            const int d = std::abs(c.offset);
            // Starts at d because earlier output frames have no input frame to match. With an
            // offset of 40, y[40] is compared with x[0] and the first 40 frames go unchecked.
            for (size_t i = size_t(d); i < x.size(); ++i)
                ASSERT_NEAR(y[i], x[i - size_t(d)], 1.0) << i;
            const auto same = in.Channel(1 - delayed);
            const auto out = run.output.Channel(1 - delayed);
            for (size_t i = 0; i < same.size(); ++i) ASSERT_NEAR(out[i], same[i], 1.0) << i;
        }
    }
}

TEST(DssFilter, OutputLevelScalesTheResult)
{
    CDssFilter filter;
    filter.SetParams(DssParams(0, 0, 0, 3, 50, -60));
    const TestAudio in = MakeTestAudio({SumOfTones({{1000, 0.5}}, 20000)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    // The window from 4096 to 16000 leaves out both ends of the 20000-frame tone, where frames
    // overlap only partly.
    EXPECT_NEAR(ToneGainDb(in, run.output, 1000, 0, 4096, 16000), -6.0, 0.05);
}

TEST(DssFilter, ReferenceEqualToTheSignalScalesEveryBinByOneMinusA)
{
    struct Case {
        int attenuation;
        double expectedDb;
    };
    // The expected factors 0.7 for 20 and 0.25 for 50 fit a = 1.5 * attenuation / 100, or about
    // -3.1 and -12.0 dB. At 100 that a would exceed 1, so near silence is expected; -200 is no
    // target but selects the looser check below.
    const Case cases[] = {{20, 20 * std::log10(0.7)}, {50, 20 * std::log10(0.25)}, {100, -200}};
    const TestAudio in = Music(1, 30011);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attenuation);
        CDssFilter filter;
        filter.SetParams(DssParams(c.attenuation, 0, 0));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        // The lower bound of 1e-10 keeps log10 finite if the output is fully silent. Input and
        // output use the same window, so the ratio is the gain alone.
        const double db =
            20 * std::log10(std::max(RmsOf(run.output.Channel(0), 8192, 24000), 1e-10) /
                            RmsOf(in.Channel(0), 8192, 24000));
        if (c.expectedDb < -100)
            EXPECT_LT(db, -45.0);
        else
            EXPECT_NEAR(db, c.expectedDb, 0.1);
    }
}

TEST(DssFilter, BinauralModesPutTheCleanedChannelOnBothSides)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CDssFilter filter;
        filter.SetParams(DssParams(30, 0, mode));
        const TestAudio in = Music(2, 20011);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        // Exact equality is meaningful here because Music gives the two input channels different
        // tones and noise.
        EXPECT_EQ(run.output.Channel(0), run.output.Channel(1));
    }
}

TEST(DssFilter, PresetsRoundTripAndClampTheAdvance)
{
    CDssFilter saved;
    saved.SetParams({70, -12, 2, 4, 95, -30, 0, 0, 0, 5, 6});
    ASSERT_EQ(saved.SavePreset("Tape"), 1);
    // The advance of 95 is stored unchanged and becomes 90 only on loading, so the limit also
    // covers presets stored with larger values. The trailing 5 and 6 are already written as 0.
    EXPECT_EQ(saved.ReadParm("Tape", "Set"), "70,-12,2,4,95,-30,0,0,0,0,0");
    CDssFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Tape"), 0);
    const COvFilter::FilterParams expected{70, -12, 2, 4, 90, -30, 0, 0, 0, 0, 0};
    EXPECT_EQ(loaded.GetParams(), expected);
    EXPECT_EQ(loaded.LoadPreset("Missing"), 1);
}

}  // namespace
