// The de-clipper through the real block loop: a sine clipped well below its peak comes back
// closer to the true sine, mono and stereo, curve and prediction, with block lengths that do
// not divide the file; the output keeps the input's length and unclipped stretches pass bit for
// bit; a limit of 100 % repairs nothing in a file that never exceeds full scale.
#include "filters/clicks/DeClipperFilter.h"
#include "ClickSignals.h"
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

// Clipped speech-like and music-like material repaired at the strength that suits it (the
// window's range is 1 to 6), or in mono by prediction, reaches a known closeness to the clean
// signal; the floors sit a dB or so below what the repair reaches, so a worse curve, a plateau
// found wrongly or a prediction started from clipped samples shows.
TEST(DeClipperFilter, ClippedSpeechAndMusicComeBackToAKnownQuality)
{
    struct QualityCase {
        const char* name;
        bool speech;
        int channels, strength, predict;
        double clip;
        double damagedAtMost, repairedAtLeast;  // SNR against the clean signal, dB
    };
    // clang-format off
    const QualityCase cases[] = {
        {"stereo speech, strength 5",  true,  2, 5, 0, 0.20, 21.0, 27.0},
        {"stereo speech, strength 2",  true,  2, 2, 0, 0.20, 21.0, 22.0},
        {"stereo music, strength 6",   false, 2, 6, 0, 0.42, 30.0, 35.5},
        {"mono speech, prediction",    true,  1, 3, 1, 0.20, 21.0, 27.5},
    };
    // clang-format on
    constexpr int kFrames = 4 * 44100 + 17;
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> truth, clipped;
        for (int ch = 0; ch < c.channels; ++ch) {
            truth.push_back(c.speech ? SpeechLike(kFrames, 44100, 3 + unsigned(ch))
                                     : MusicLike(kFrames, 44100, 1 + unsigned(ch)));
            clipped.push_back(truth.back());
            for (double& v : clipped.back()) v = std::clamp(v, -c.clip, c.clip);
        }
        const TestAudio in = MakeTestAudio(clipped, 24), clean = MakeTestAudio(truth, 24);
        CDeClipperFilter filter;
        filter.SetParams({int(c.clip * 100) - 3, c.strength, c.predict, 100, 0, 0, 0, 0, 0, 0, 0});
        FilterRunOptions options;
        options.blockLength = 3001;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const double before = SnrDb(clean.Channel(ch), in.Channel(ch));
            const double after = SnrDb(clean.Channel(ch), run.output.Channel(ch));
            EXPECT_LT(before, c.damagedAtMost);
            EXPECT_GT(after, c.repairedAtLeast);
        }
    }
}

}  // namespace
