// The de-clipper through the real block loop: a sine clipped well below its peak comes back
// closer to the true sine, mono and stereo, curve and prediction, with block lengths that do
// not divide the file; the output keeps the input's length and unclipped stretches pass bit for
// bit; a limit of 100 % repairs nothing in a file that never exceeds full scale.
#include "filters/clicks/DeClipperFilter.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kClip = 0.55;

std::vector<double> Sine(int frames, double hz, double phase)
{
    std::vector<double> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) x[size_t(i)] = 0.8 * std::sin(2 * std::numbers::pi * hz * i / 44100 + phase);
    return x;
}

TEST(DeClipperFilter, AClippedSineComesBackCloserToTheTruth)
{
    struct Case { const char* name; int channels, predict, block; };
    const Case cases[] = {{"mono curve", 1, 0, 4096}, {"mono prediction", 1, 1, 1001},
                          {"stereo curve", 2, 0, 1002}, {"stereo, odd blocks", 2, 0, 4093}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> truth, clipped;
        for (int ch = 0; ch < c.channels; ++ch) {
            truth.push_back(Sine(20011, 220.0 + 50 * ch, ch));
            clipped.push_back(truth.back());
            for (double& v : clipped.back()) v = std::clamp(v, -kClip, kClip);
        }
        const TestAudio in = MakeTestAudio(clipped, 24), clean = MakeTestAudio(truth, 24);
        CDeClipperFilter filter;
        filter.SetParams({50, 3, c.predict, 100, 0, 0, 0, 0, 0, 0, 0});
        FilterRunOptions options;
        options.blockLength = c.block;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        EXPECT_GT(filter.GetClipsFixed(), 50);
        for (int ch = 0; ch < c.channels; ++ch) {
            const auto x = in.Channel(ch), y = run.output.Channel(ch), t = clean.Channel(ch);
            const double before = SnrDb(t, x, 2000, 18000), after = SnrDb(t, y, 2000, 18000);
            EXPECT_GT(after, before + 1) << before << " -> " << after;
            // Samples well inside the clip level pass unchanged.
            int changed = 0;
            for (size_t f = 0; f < x.size(); ++f)
                if (std::fabs(x[f]) < 0.4 * 8388607 && x[f] != y[f]) ++changed;
            EXPECT_EQ(changed, 0);
        }
    }
}

TEST(DeClipperFilter, FullLimitRepairsNothingInAProperlyLimitedFile)
{
    std::vector<double> x = Sine(9000, 300, 0);
    for (double& v : x) v = std::clamp(v, -0.5, 0.5);
    const TestAudio in = MakeTestAudio({x, x}, 16);
    CDeClipperFilter filter;
    filter.SetParams({100, 3, 0, 100, 0, 0, 0, 0, 0, 0, 0});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, in.samples);
    EXPECT_EQ(filter.GetClipsFixed(), 0);
}

TEST(DeClipperFilter, BypassGivesTheInputBack)
{
    std::vector<double> x = Sine(7000, 300, 0);
    for (double& v : x) v = std::clamp(v, -0.5, 0.5);
    const TestAudio in = MakeTestAudio({x}, 16);
    CDeClipperFilter filter;
    filter.SetParams({50, 3, 0, 100, 0, 0, 0, 0, 0, 0, 0});
    filter.SetBypass(true);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, in.samples);
}

}  // namespace
