// tests/filters/clicks/ClickFilterTest.cpp — the impulse noise filter through the real block loop:
// clicks of every width from 1 to 600 frames on music-like material, mono and stereo, block lengths
// that do not divide the file; the output keeps the input's length, click-free stretches come out
// bit for bit and the clicks are gone. Then one-channel runs, presets and the dialog's report.
#include "ClickSignals.h"
#include "filters/clicks/ClickDialogLinks.h"
#include "filters/clicks/ClickFilter.h"
#include "platform/profile/Profile.h"
#include "engine/ShellServices.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Click {
    int start, width;
};

// Clicks of the given widths, one every spacing frames after a lead-in, into every channel.
struct Damaged {
    TestAudio clean, damaged;
    std::vector<Click> clicks;
};

Damaged MakeDamaged(int channels, int bits, const std::vector<int>& widths, int spacing, double amp)
{
    const int frames = 4000 + spacing * int(widths.size());
    std::vector<std::vector<double>> clean, damaged;
    std::vector<Click> clicks;
    for (size_t i = 0; i < widths.size(); ++i)
        clicks.push_back({3000 + spacing * int(i), widths[i]});
    for (int c = 0; c < channels; ++c) {
        clean.push_back(MusicLike(frames, 44100, 21 + unsigned(c)));
        damaged.push_back(clean.back());
        for (size_t i = 0; i < clicks.size(); ++i)
            AddClick(damaged.back(), clicks[i].start + 7 * c, clicks[i].width, amp,
                     unsigned(i) + 3 * c);
    }
    return {MakeTestAudio(clean, bits), MakeTestAudio(damaged, bits), clicks};
}

FilterRunResult_ RunBlocks(COvFilter& filter, const TestAudio& in, int blockLength = 4096)
{
    FilterRunOptions options;
    options.blockLength = blockLength;
    return RunFilterOnAudio(filter, in, TestFolder(), options);
}

void Configure(CClickFilter& filter, int type, int predictAlways)
{
    COvFilter::FilterParams p{};
    p[CClickFilter::kThreshold] = 1000;
    p[CClickFilter::kSize] = 10;
    p[CClickFilter::kRecordingType] = type;
    p[CClickFilter::kTracking] = 0;  // a click's own envelope would hide its tail
    p[CClickFilter::kPredictAlways] = predictAlways;
    filter.SetParams(p);
}

// Frames within margin of a click (either channel) are "near".
std::vector<bool> NearClicks(const Damaged& d, int frames, int before, int after)
{
    std::vector<bool> near(size_t(frames), false);
    for (const Click& k : d.clicks)
        for (int f = std::max(0, k.start - before);
             f < std::min(frames, k.start + 7 + k.width + after); ++f)
            near[size_t(f)] = true;
    return near;
}

struct SweepCase {
    const char* name;
    int channels, bits, type, predictAlways, blockLength;
    std::vector<int> widths;
    double maxError;  // worst click's RMS error over the click, relative to the click amplitude
    int settle = 0;   // frames at the start the detector may take to learn the material
};

std::vector<int> EveryWidth()
{
    std::vector<int> w;
    for (int i = 1; i <= 600; ++i) w.push_back(i);
    return w;
}

// Runs one case and checks length, untouched stretches and the repairs.
void CheckSweep(const SweepCase& c)
{
    const double amp = 0.5;
    SCOPED_TRACE(c.name);
    const Damaged d = MakeDamaged(c.channels, c.bits, c.widths, 2600, amp);
    CClickFilter filter;
    Configure(filter, c.type, c.predictAlways);
    const auto run = RunBlocks(filter, d.damaged, c.blockLength);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.output.samples.size(), d.damaged.samples.size());
    const int frames = d.damaged.Frames();
    const auto near = NearClicks(d, frames, 100, 600);
    for (int ch = 0; ch < c.channels; ++ch) {
        SCOPED_TRACE(ch);
        const auto in = d.damaged.Channel(ch);
        const auto out = run.output.Channel(ch);
        const auto clean = d.clean.Channel(ch);
        int changedFar = 0;
        for (int f = 0; f < frames; ++f)
            if (f >= c.settle && !near[size_t(f)] && in[size_t(f)] != out[size_t(f)]) ++changedFar;
        EXPECT_EQ(changedFar, 0);
        double worst = 0.0;
        int worstWidth = 0;
        for (const Click& k : d.clicks) {
            const int from = k.start + 7 * ch, to = from + k.width;
            double sum = 0.0;
            for (int f = from; f < to; ++f) sum += std::pow(out[size_t(f)] - clean[size_t(f)], 2);
            const double rel = std::sqrt(sum / k.width) / (amp * d.damaged.FullScale());
            if (rel > worst) worst = rel, worstWidth = k.width;
        }
        EXPECT_LT(worst, c.maxError) << "worst width " << worstWidth;
    }
    EXPECT_GE(filter.GetTotalFixed(), int(d.clicks.size()) * c.channels);
}

// clang-format off
TEST(ClickFilter, RemovesClicksOfEveryWidthInMono)
{
    CheckSweep({"vinyl, mono, every width", 1, 16, CClickFilter::kVinyl, 1, 4096, EveryWidth(), 0.25});
}

TEST(ClickFilter, RemovesClicksOfEveryWidthInStereo)
{
    CheckSweep({"vinyl, stereo, every width", 2, 24, CClickFilter::kVinyl, 1, 3998, EveryWidth(), 0.25});
}

TEST(ClickFilter, EveryRecordingTypeRemovesItsClicks)
{
    const SweepCase cases[] = {
        {"vinyl, automatic choice",     2, 16, CClickFilter::kVinyl,     0, 1000, {1, 2, 5, 17, 64, 300}, 0.1},
        {"78's, short clicks",          1, 16, CClickFilter::k78s,       0, 1001, {1, 2, 3, 4}, 0.1},
        {"HQ mode",                     2, 16, CClickFilter::kHq,        1, 2222, {1, 3, 9, 40, 200}, 0.1},
        // The adaptive predictor starts from zero weights: it learns the material first.
        {"universal",                   1, 24, CClickFilter::kUniversal, 0, 4096, {1, 3, 9, 40}, 0.1, 2500},
    };
    for (const SweepCase& c : cases) CheckSweep(c);
}
// clang-format on

TEST(ClickFilter, RightOnlyLeavesTheLeftChannelAloneAndInStep)
{
    const Damaged d = MakeDamaged(2, 16, {3, 30, 200}, 3000, 0.5);
    CClickFilter filter;
    Configure(filter, CClickFilter::kVinyl, 1);
    FilterRunOptions options;
    options.rightOnly = true;
    const auto run = RunFilterOnAudio(filter, d.damaged, TestFolder(), options);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.Channel(0), d.damaged.Channel(0));
    EXPECT_GT(SnrDb(d.clean.Channel(1), run.output.Channel(1)),
              SnrDb(d.clean.Channel(1), d.damaged.Channel(1)) + 20);
}

class ClickPresets : public testing::Test {
protected:
    void SetUp() override
    {
        const QString root = TestFolder() + "/presets";
        settings::kPresetPath.Write(root);
        ASSERT_TRUE(QDir().mkpath(root + "/Impulse"));
    }
};

TEST_F(ClickPresets, StoredOrderRoundTripsAndParameterThreeIsCleared)
{
    CClickFilter saver;
    saver.SetParams({700, 12, 3, 9, 40, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(saver.SavePreset("Order"), 1);
    ASSERT_TRUE(saver.WriteParm("Raw", "Set", "1,2,3,4,5,6,0,0,0,0,0"));
    CClickFilter loader;
    ASSERT_EQ(loader.LoadPreset("Order"), 0);
    EXPECT_EQ(loader.GetParams(), (COvFilter::FilterParams{700, 12, 3, 0, 40, 1, 1, 0, 0, 0, 0}));
    ASSERT_EQ(loader.LoadPreset("Raw"), 0);  // Threshold, Size, Tracking, Type, Predict, Show
    EXPECT_EQ(loader.GetParams(), (COvFilter::FilterParams{1, 2, 4, 0, 3, 5, 6, 0, 0, 0, 0}));
}

// A Size far outside the dialog's range, from a preset, is clamped before it indexes anything.
TEST_F(ClickPresets, AnyStoredSizeRunsSafely)
{
    for (const char* set : {"300,100000,50,3,0,0,0,0,0,0,0", "300,-7,50,0,0,0,0,0,0,0,0",
                            "300,100000,50,0,1,0,0,0,0,0,0"}) {
        SCOPED_TRACE(set);
        CClickFilter filter;
        ASSERT_TRUE(filter.WriteParm("Odd", "Set", set));
        ASSERT_EQ(filter.LoadPreset("Odd"), 0);
        const Damaged d = MakeDamaged(2, 16, {5, 100}, 3000, 0.5);
        const auto run = RunBlocks(filter, d.damaged, 1000);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.output.samples.size(), d.damaged.samples.size());
    }
}

class StatsDialog final : public IFilterDialogLink, public IClickStatsLink {
public:
    void SetFilter(COvFilter* filter) override { m_filter = dynamic_cast<CClickFilter*>(filter); }
    void EnableEdits(bool) override {}
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return true; }
    void DestroyWindow() override {}
    void ShowClickStats(int fixed, int, double, int total) override
    {
        ++reports;
        shown += fixed;
        lastTotal = total;
        if (m_filter) m_filter->ResetFixedCount();
    }
    int reports = 0, shown = 0, lastTotal = 0;

private:
    CClickFilter* m_filter = nullptr;
};

// The running total counts each repaired click once, however many blocks pass between reports.
TEST(ClickFilter, TheDialogSeesEachClickOnce)
{
    const Damaged d = MakeDamaged(1, 16, {2, 10, 30, 90, 5, 7}, 3000, 0.5);
    CClickFilter filter;
    Configure(filter, CClickFilter::kVinyl, 1);
    StatsDialog dialog;
    filter.SetDialog(&dialog);
    const auto run = RunBlocks(filter, d.damaged, 512);
    ASSERT_EQ(run.result, 0);
    EXPECT_GE(dialog.reports, 1);
    EXPECT_EQ(filter.GetTotalFixed(), 6);
    EXPECT_EQ(dialog.shown + filter.GetFixedCount(), 6);
    EXPECT_LE(dialog.lastTotal, 6);
    filter.SetDialog(nullptr);
}

}  // namespace
