// tests/filters/basic/AdaptiveFilterTest.cpp — the adaptive speech filter: a tone in white noise
// comes out cleaner from the line enhancer on both update paths and the noise comes out as the
// residue; a channel reference equal to the input converges to the input; below the gate nothing
// adapts (silence out); freezing keeps the weights into the next run; stereo writes one result to
// both sides; presets carry keep residue; extreme parameters run cleanly.
#include "filters/basic/AdaptiveFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kAdaptiveFrames = 3 * 44100;

COvFilter::FilterParams AdaptiveParams(int convergence, int reference, int taps, int delay,
                                       int normalized, int threshold = -1000)
{
    return {convergence, 0, reference, taps, delay, 0, normalized, 0, threshold, delay, 0};
}

TEST(AdaptiveFilter, LineEnhancerCleansAToneInNoise)
{
    const auto tone = SumOfTones({{440, 0.3}}, kAdaptiveFrames);
    const auto noisy = Plus(tone, SeededNoise(kAdaptiveFrames, 0.1, 6));
    const TestAudio in = MakeTestAudio({noisy});
    const auto clean = MakeTestAudio({tone}).Channel(0);
    const int from = kAdaptiveFrames / 2;
    const double before = SnrDb(clean, in.Channel(0), from);
    struct Case {
        const char* name;
        int convergence, normalized;
    };
    for (const Case& c : {Case{"normalised", 20, 1}, Case{"primitives", 5, 0}}) {
        SCOPED_TRACE(c.name);
        CAdaptiveFilter filter;
        filter.SetParams(
            AdaptiveParams(c.convergence, CAdaptiveFilter::kTimeDelayRef, 64, 1, c.normalized));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        EXPECT_GT(SnrDb(clean, run.output.Channel(0), from), before + 6.0);

        CAdaptiveFilter residue;
        residue.SetParams(
            AdaptiveParams(c.convergence, CAdaptiveFilter::kTimeDelayRef, 64, 1, c.normalized));
        residue.SetKeepResidue(true);
        const auto rest = RunFilterOnAudio(residue, in, TestFolder());
        ASSERT_EQ(rest.result, 0);
        EXPECT_LT(ToneGainDb(in, rest.output, 440, 0, from), -10.0);
    }
}

TEST(AdaptiveFilter, ChannelReferenceEqualToTheInputConvergesToIt)
{
    const auto x = SeededNoise(kAdaptiveFrames, 0.3, 12);
    const TestAudio in = MakeTestAudio({x, x});
    CAdaptiveFilter filter;
    filter.SetParams(AdaptiveParams(200, CAdaptiveFilter::kRightChannel, 16, 0, 1));
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_GT(SnrDb(in.Channel(0), run.output.Channel(0), kAdaptiveFrames / 2), 40.0);
    EXPECT_EQ(run.output.Channel(0), run.output.Channel(1));  // one result on both sides
}

TEST(AdaptiveFilter, BelowTheGateNothingAdapts)
{
    CAdaptiveFilter filter;
    filter.SetParams(AdaptiveParams(200, CAdaptiveFilter::kTimeDelayRef, 32, 1, 1, 0));
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.3}}, 20000)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, std::vector<int32_t>(in.samples.size(), 0));
    std::vector<float> w(32);
    bool notAdapting = false;
    filter.GetCoefficients(w.data(), 32, notAdapting);
    EXPECT_TRUE(notAdapting);
}

TEST(AdaptiveFilter, FrozenWeightsCarryIntoTheNextRun)
{
    const auto x =
        Plus(SumOfTones({{440, 0.3}}, kAdaptiveFrames), SeededNoise(kAdaptiveFrames, 0.05, 3));
    const TestAudio in = MakeTestAudio({x});
    CAdaptiveFilter filter;
    filter.SetParams(AdaptiveParams(20, CAdaptiveFilter::kTimeDelayRef, 32, 1, 1));
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    std::vector<float> learnt(32), after(32);
    bool flag = false;
    filter.GetCoefficients(learnt.data(), 32, flag);
    auto params = filter.GetParams();
    params[CAdaptiveFilter::kFreeze] = 1;
    filter.SetParams(params);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    filter.GetCoefficients(after.data(), 32, flag);
    EXPECT_EQ(learnt, after);
    EXPECT_TRUE(flag);
    // frozen weights that were learnt go on predicting the tone from the first sample
    EXPECT_NEAR(ToneGainDb(in, run.output, 440, 0, 100, 4410), 0.0, 1.5);
}

TEST(AdaptiveFilter, PresetsCarryKeepResidue)
{
    CAdaptiveFilter saved;
    saved.SetParams(AdaptiveParams(150, 1, 512, 20, 0, -400));
    saved.SetKeepResidue(true);
    ASSERT_EQ(saved.SavePreset("Speech"), 1);
    CAdaptiveFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Speech"), 0);
    EXPECT_EQ(loaded.GetParams(), saved.GetParams());
    EXPECT_EQ(loaded.GetParams()[CAdaptiveFilter::kKeepResidue], 1);
}

}  // namespace
