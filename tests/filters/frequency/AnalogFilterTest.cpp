// tests/filters/frequency/AnalogFilterTest.cpp — the dynamic noise filter: 0 dB HF gain is
// transparent, quiet hiss is low-passed at the floor while loud material opens the filter, the
// enhancer boosts quiet highs, the floor is held below 0.45 x rate, the dialog hears the level,
// presets and extreme parameters.
#include "filters/framework/FilterDialogLink.h"
#include "filters/frequency/AnalogFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the eleven-value parameter list from the four values these tests vary. Positions 2 to 4
// stay at 5, 100 and 0, and the last four at 0, so the cases differ only in threshold, floor,
// high-frequency gain and enhancer switch.
COvFilter::FilterParams NoiseParams(int threshold, int floorHz, int hfGain, int enhancer = 0)
{
    return {threshold, floorHz, 5, 100, 0, hfGain, enhancer, 0, 0, 0, 0};
}

TEST(AnalogFilter, ZeroHfGainIsTransparent)
{
    for (int channels : {1, 2}) {
        CAnalogFilter filter;
        filter.SetParams(NoiseParams(10, 2000, 0));
        const TestAudio in = MakeTestAudio(
            std::vector<std::vector<double>>(size_t(channels), SeededNoise(9001, 0.5, 8)));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

// One row of the level table. Rows come in pairs with equal parameters and different amplitudes,
// so a filter that ignored the level would fail one row of each pair. Both bounds are inclusive,
// and a minDb of -200 in effect leaves the cut without a lower limit.
struct LevelCase {
    const char* name;
    COvFilter::FilterParams params;
    double amplitude;  // of a 10 kHz tone
    double minDb, maxDb;
};
// clang-format off
const LevelCase kLevelCases[] = {
    {"quiet highs are cut at the floor",   NoiseParams(100, 1000, -200),    0.001, -200, -10},
    {"loud highs open the filter",         NoiseParams(100, 1000, -200),    0.5,   -0.5,  0.1},
    {"enhancer lifts quiet highs",         NoiseParams(100, 1000, 60, 1),   0.001,  3.0,  7.0},
    {"enhancer leaves loud highs",         NoiseParams(100, 1000, 60, 1),   0.5,   -0.1,  0.5},
};
// clang-format on

TEST(AnalogFilter, QuietHighsAreFilteredAndLoudOnesPass)
{
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(c.name);
        // A new filter for each row keeps the level followed in one case from reaching the next.
        CAnalogFilter filter;
        filter.SetParams(c.params);
        const TestAudio in = MakeTestAudio({SumOfTones({{10000, c.amplitude}}, 44100)}, 24);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        // Measuring starts at frame 22050, halfway through the 44100-frame tone, so the filter's
        // settling at the start does not count.
        const double gain = ToneGainDb(in, run.output, 10000, 0, 22050);
        EXPECT_GE(gain, c.minDb);
        EXPECT_LE(gain, c.maxDb);
    }
}

class NoiseView final : public IFilterDialogLink, public IAnalogNoiseView {
public:
    void SetFilter(COvFilter*) override {}
    void EnableEdits(bool) override {}
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return true; }
    void DestroyWindow() override {}
    void ShowNoiseReduction(int levelIndex) override { levels.push_back(levelIndex); }
    std::vector<int> levels;
};

TEST(AnalogFilter, FloorIsHeldBelowTheRateAndTheDialogHearsTheLevel)
{
    CAnalogFilter filter;
    NoiseView view;
    filter.SetDialog(&view);
    // The floor of 30000 Hz lies above the limit of 0.45 * 44100 = 19845 Hz. The run has to write
    // the lowered value back into the parameters, where GetParams reads it.
    filter.SetParams(NoiseParams(0, 30000, 0));
    const TestAudio in = MakeTestAudio({SumOfTones({{10000, 0.5}}, 20000)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    EXPECT_EQ(filter.GetParams()[CAnalogFilter::kFilterFreq], int(0.45 * 44100));
    ASSERT_FALSE(view.levels.empty());
    EXPECT_EQ(view.levels.back(), 1023);  // loud highs: wide open
    // The view is declared after the filter and so is destroyed first; detaching it here keeps the
    // filter from holding a pointer to a dead object.
    filter.SetDialog(nullptr);
}

TEST(AnalogFilter, PresetsRoundTripInTheirStoredOrder)
{
    CAnalogFilter saved;
    saved.SetParams({12, 3000, 7, 150, 9, -60, 1, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Hiss"), 1);
    // The stored order differs from the parameter order: the string holds positions 2, 3, 0, 1, 5,
    // 4 and 6.
    EXPECT_EQ(saved.ReadParm("Hiss", "Set").section(',', 0, 6), "7,150,12,3000,-60,9,1");
    CAnalogFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Hiss"), 0);
    // Position 4 was saved as 9 yet is expected back as 0, so that value does not survive a load.
    const COvFilter::FilterParams expected{12, 3000, 7, 150, 0, -60, 1, 0, 0, 0, 0};
    EXPECT_EQ(loaded.GetParams(), expected);
    // The return codes run opposite ways: SavePreset gives 1 on success, while LoadPreset gives 0
    // on success and 1 for an unknown name.
    EXPECT_EQ(loaded.LoadPreset("Missing"), 1);
}

}  // namespace
