// tests/filters/clicks/DeClipperFilterTest.cpp — the de-clipper through the real block loop: a sine
// clipped well below its peak comes back closer to the true sine, mono and stereo, curve and
// prediction, with block lengths that do not divide the file; the output keeps the input's length
// and unclipped stretches pass bit for bit; a limit of 100 % repairs nothing in a file that never
// exceeds full scale.
#include "filters/clicks/DeClipperFilter.h"
#include "ClickSignals.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kClip = 0.55;

// Speech-like or music-like material, one generated signal per channel, and the same clipped
// at clip (a fraction of full scale) as 24-bit audio.
struct ClippedMaterial {
    TestAudio in, clean;
    int64_t clipValue = 0;  // the clipped samples' magnitude in the 24-bit words
};

ClippedMaterial MakeClipped(bool speech, int channels, int frames, double clip)
{
    std::vector<std::vector<double>> truth, clipped;
    for (int ch = 0; ch < channels; ++ch) {
        truth.push_back(speech ? SpeechLike(frames, 44100, 3 + unsigned(ch))
                               : MusicLike(frames, 44100, 1 + unsigned(ch)));
        clipped.push_back(truth.back());
        for (double& v : clipped.back()) v = std::clamp(v, -clip, clip);
    }
    ClippedMaterial m{MakeTestAudio(clipped, 24), MakeTestAudio(truth, 24), 0};
    m.clipValue = MakeTestAudio({{clip}}, 24).samples.at(0);
    return m;
}

std::vector<double> Sine(int frames, double hz, double phase)
{
    std::vector<double> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        x[size_t(i)] = 0.8 * std::sin(2 * std::numbers::pi * hz * i / 44100 + phase);
    return x;
}

TEST(DeClipperFilter, AClippedSineComesBackCloserToTheTruth)
{
    struct Case {
        const char* name;
        int channels, predict, block;
    };
    const Case cases[] = {{"mono curve", 1, 0, 4096},
                          {"mono prediction", 1, 1, 1001},
                          {"stereo curve", 2, 0, 1002},
                          {"stereo, odd blocks", 2, 0, 4093}};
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

// Clipped speech-like and music-like material repaired at the strength that suits it (the
// window's range is 1 to 6), or in mono by prediction, reaches a known closeness to the clean
// signal; the floors sit a dB or so below what the repair reaches, so a worse curve, a plateau
// found wrongly, a prediction started from clipped samples or a repair let fall inside the clip
// level shows. A slope of 1 takes only the flat top itself into the run, which suits the
// prediction best.
TEST(DeClipperFilter, ClippedSpeechAndMusicComeBackToAKnownQuality)
{
    struct QualityCase {
        const char* name;
        bool speech;
        int channels, strength, predict, slope;
        double clip;
        double damagedAtMost, repairedAtLeast;  // SNR against the clean signal, dB
    };
    // clang-format off
    const QualityCase cases[] = {
        {"stereo speech, strength 5",          true,  2, 5, 0, 100, 0.20, 21.0, 27.0},
        {"stereo speech, strength 2",          true,  2, 2, 0, 100, 0.20, 21.0, 22.0},
        {"stereo music, strength 6",           false, 2, 6, 0, 100, 0.42, 30.0, 35.5},
        {"mono speech, prediction",            true,  1, 3, 1, 100, 0.20, 21.0, 27.5},
        {"mono speech, prediction, slope 1",   true,  1, 3, 1,   1, 0.20, 21.0, 29.5},
    };
    // clang-format on
    constexpr int kFrames = 4 * 44100 + 17;
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ClippedMaterial m = MakeClipped(c.speech, c.channels, kFrames, c.clip);
        CDeClipperFilter filter;
        filter.SetParams(
            {int(c.clip * 100) - 3, c.strength, c.predict, c.slope, 0, 0, 0, 0, 0, 0, 0});
        FilterRunOptions options;
        options.blockLength = 3001;
        const auto run = RunFilterOnAudio(filter, m.in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), m.in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const double before = SnrDb(m.clean.Channel(ch), m.in.Channel(ch));
            const double after = SnrDb(m.clean.Channel(ch), run.output.Channel(ch));
            EXPECT_LT(before, c.damagedAtMost);
            EXPECT_GT(after, c.repairedAtLeast);
        }
    }
}

// The true value of a clipped sample lay at or beyond the clip level: no repair, by curve or by
// prediction, leaves a clipped sample nearer zero than the clipped value (or on the other side
// of zero). Clipped speech makes both repairs undershoot somewhere without that limit, and the
// limit alone gains about 0.3 dB on mono speech repaired by prediction.
TEST(DeClipperFilter, ARepairNeverFallsInsideTheClipLevel)
{
    struct Case {
        const char* name;
        int channels, strength, predict;
    };
    const Case cases[] = {{"stereo curve, strength 6", 2, 6, 0},
                          {"mono curve, strength 6", 1, 6, 0},
                          {"mono prediction", 1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClippedMaterial m = MakeClipped(true, c.channels, 3 * 44100 + 5, 0.2);
        CDeClipperFilter filter;
        filter.SetParams({17, c.strength, c.predict, 1, 0, 0, 0, 0, 0, 0, 0});
        FilterRunOptions options;
        options.blockLength = 2999;
        const auto run = RunFilterOnAudio(filter, m.in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        EXPECT_GT(filter.GetClipsFixed(), 100);
        ASSERT_EQ(run.output.samples.size(), m.in.samples.size());
        int repaired = 0, inside = 0;
        for (size_t i = 0; i < m.in.samples.size(); ++i) {
            const int64_t held = m.in.samples[i], out = run.output.samples[i];
            if (std::llabs(held) < m.clipValue) continue;
            if (out != held) ++repaired;
            if (held > 0 ? out < held : out > held) ++inside;
        }
        EXPECT_GT(repaired, 1000);
        EXPECT_EQ(inside, 0);
    }
}

}  // namespace
