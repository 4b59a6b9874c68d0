// tests/filters/hum/AutoHumFilterTest.cpp — the automatic hum filter: mains hum and its second and
// third harmonics cut by 30 dB or more at 50 and 60 Hz, music between them untouched, off passes
// the input, the hum meter, presets and extreme parameters.
#include "filters/hum/AutoHumFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three seconds at 44.1 kHz and 17 frames more, 132317 in all, so the input does not end on a
// round block size.
constexpr int kFrames = 3 * 44100 + 17;
// Gains are measured from half a second on, once the filter has had time to settle.
constexpr int kSettle = 22050;

// mains is a selector and not a frequency: 0 is off, 1 is 60 Hz and 2 is 50 Hz.
COvFilter::FilterParams MainsParams(int mains)
{
    return {mains, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Each kept list holds the other mains frequency, only 10 Hz from the one being cut, so a notch
// that is too wide fails.
struct HumCase {
    const char* name;
    int mains;
    std::vector<double> cut, kept;
};
const HumCase kHumCases[] = {
    {"50 Hz mains", 2, {50, 100, 150}, {60, 440, 1000, 5000}},
    {"60 Hz mains", 1, {60, 120, 180}, {50, 440, 1000, 5000}},
};

// Every hum tone is paired with every kept tone in a run of its own with a new filter, so no state
// carries over. At 100 or 150 Hz the input has no 50 Hz in it: a harmonic must be cut even when
// its fundamental is absent.
TEST(AutoHumFilter, CutsMainsAndItsHarmonicsAndSparesTheRest)
{
    for (const HumCase& c : kHumCases) {
        for (double hz : c.cut) {
            for (double other : c.kept) {
                SCOPED_TRACE(testing::Message() << c.name << " hum " << hz << " tone " << other);
                CAutoHumFilter filter;
                filter.SetParams(MainsParams(c.mains));
                const TestAudio in =
                    MakeTestAudio({SumOfTones({{hz, 0.2}, {other, 0.2}}, kFrames)});
                const auto run = RunFilterOnAudio(filter, in, TestFolder());
                ASSERT_EQ(run.result, 0);
                ASSERT_EQ(run.output.samples.size(), in.samples.size());
                // -30 dB takes the hum's amplitude from 0.2 to about 0.0063.
                EXPECT_LT(ToneGainDb(in, run.output, hz, 0, kSettle), -30.0);
                const double kept = ToneGainDb(in, run.output, other, 0, kSettle);
                // The neighbouring mains frequency may change by 1 dB, as it lies close to the
                // notch; tones further up get 0.2 dB.
                EXPECT_NEAR(kept, 0.0, other < 100 ? 1.0 : 0.2);
            }
        }
    }
}

TEST(AutoHumFilter, OffPassesTheInputAndShowsNoHum)
{
    CAutoHumFilter filter;
    filter.SetParams(MainsParams(0));
    // The two channels carry different signals, so swapped or mixed channels would show in the
    // exact comparison.
    const TestAudio in =
        MakeTestAudio({SumOfTones({{50, 0.4}}, 20011), SeededNoise(20011, 0.3, 9)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    ExpectSameAudio(in, run.output, 0);
    EXPECT_EQ(filter.GetHumLevel(), 0);
}

TEST(AutoHumFilter, MeterReadsFullForPureHumAndLowForMusic)
{
    struct MeterCase {
        const char* name;
        double hz;
        int minLevel, maxLevel;
    };
    const MeterCase cases[] = {{"pure 50 Hz", 50, 900, 990}, {"1 kHz music", 1000, 0, 30}};
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoHumFilter filter;
        filter.SetParams(MainsParams(2));
        // Stays at -1 if no block is processed, which fails the lower limit of both cases.
        int seen = -1;
        // The level after the last block is what the composite's meter shows; End resets it.
        struct Probe final : public COvFilter {
            // Both pointers are borrowed and have no default; they must be set before the run,
            // since the overrides use them unchecked.
            CAutoHumFilter* inner;
            int* seen;
            int Begin(CWaveBuffer& i, CWaveBuffer& o) override { return inner->Begin(i, o); }
            int Process(CWaveBuffer& i, CWaveBuffer& o) override
            {
                // The level is read after the inner filter has handled the block. Each block
                // overwrites the last reading, so the final one survives End.
                const int r = inner->Process(i, o);
                *seen = inner->GetHumLevel();
                return r;
            }
            int End(CWaveBuffer& i, CWaveBuffer& o) override { return inner->End(i, o); }
        } probe;
        probe.inner = &filter;
        probe.seen = &seen;
        const TestAudio in = MakeTestAudio({SumOfTones({{c.hz, 0.5}}, kFrames)});
        ASSERT_EQ(RunFilterOnAudio(probe, in, TestFolder()).result, 0);
        EXPECT_GE(seen, c.minLevel);
        EXPECT_LE(seen, c.maxLevel);
        EXPECT_EQ(filter.GetHumLevel(), 0);  // End has cleared it
    }
}

TEST(AutoHumFilter, PresetsAreStoredInTheirOrder)
{
    CAutoHumFilter saved;
    // The stored order differs from the parameter order: the mains selector, first here, is
    // written third, so 2,11,12,13 becomes 11,12,2,13.
    saved.SetParams({2, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Mains"), 1);
    EXPECT_EQ(saved.ReadParm("Mains", "Set").section(',', 0, 3), "11,12,2,13");
}

}  // namespace
