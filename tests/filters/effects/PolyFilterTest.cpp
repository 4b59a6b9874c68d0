// tests/filters/effects/PolyFilterTest.cpp — the polynomial filter: the identity curve in stereo
// and mono, the mix applied twice to the wet path, the output gain floor, and presets with the
// curve key.
#include "filters/effects/PolyFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Runs noise or tones through the polynomial filter and compares the samples with what plain
// arithmetic predicts. The audio tests leave the curve at its start value, the identity, so that a
// difference comes from the mix, the output gain or the rounding. PolyParams varies just those
// two: the mix in percent and the output gain in thousandths, where 1000 is unity. The curve
// travels separately, through SetCurves and GetCurves, so the preset tests check parameters and
// curve one after the other.
COvFilter::FilterParams PolyParams(int mix, int outputGain = 1000)
{
    return {0, 1000, mix, 0, outputGain, 0, 0, 0, 0, 0, 0};
}

TestAudio StereoNoise()
{
    return MakeTestAudio({SeededNoise(9000, 0.5, 41), SeededNoise(9000, 0.5, 42)}, 24);
}

TEST(PolyFilter, TheIdentityCurveGivesStereoBackUpToTheGuardOffset)
{
    CPolyFilter filter;  // A1 = 1, the others 0
    filter.SetParams(PolyParams(100));
    const TestAudio in = StereoNoise();
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.output.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i) {
        // Negative samples come back one step nearer zero. A tiny positive offset turns -5 into
        // slightly more than -5, which truncates to -4, while 5 plus the offset still truncates to
        // 5.
        const int32_t s = in.samples[i];
        ASSERT_EQ(run.output.samples[i], s < 0 ? s + 1 : s) << i;  // truncation toward zero
    }
}

TEST(PolyFilter, MonoWetPathIsHighPassedAtTenHertz)
{
    // A tone on a constant offset: the tone passes, the offset goes.
    std::vector<double> x = SumOfTones({{1000, 0.3}}, 44100);
    // Offset and tone together peak at 0.5, well inside full scale, so clipping cannot disturb the
    // measurement.
    for (double& v : x) v += 0.2;
    const TestAudio in = MakeTestAudio({x}, 24);
    CPolyFilter filter;
    filter.SetParams(PolyParams(100));
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_NEAR(ToneGainDb(in, run.output, 1000, 0, 22050), 0.0, 0.05);
    const auto y = run.output.Channel(0);
    double mean = 0;
    // Skips the first half second, in which the high-pass settles. The 22050 frames left hold 500
    // whole cycles of the 1000 Hz tone, so the tone averages out and the mean shows just the
    // remaining offset.
    for (size_t i = 22050; i < y.size(); ++i) mean += y[i];
    mean /= double(y.size() - 22050);
    EXPECT_LT(std::abs(mean), 0.001 * in.FullScale());
}

TEST(PolyFilter, HalfMixGivesAQuarterWetAndHalfDry)
{
    CPolyFilter filter;
    filter.SetParams(PolyParams(50));
    const TestAudio in = StereoNoise();
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    for (size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_NEAR(run.output.samples[i], 0.75 * in.samples[i], 1.0) << i;
}

TEST(PolyFilter, AnOutputGainOfZeroOrBelowActsAsOneAndStaysOne)
{
    for (int gain : {0, -5}) {
        SCOPED_TRACE(gain);
        CPolyFilter filter;
        filter.SetParams(PolyParams(100, gain));
        const TestAudio in = StereoNoise();
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        // The floor is visible in the parameters too: after the run the filter reports 1, not the
        // value that was set.
        EXPECT_EQ(filter.GetParams()[CPolyFilter::kOutputGain], 1);
        // An odd stride through interleaved stereo visits both channels in turn.
        for (size_t i = 0; i < in.samples.size(); i += 97)
            EXPECT_NEAR(run.output.samples[i], in.samples[i] / 1000.0, 1.0) << i;
    }
}

TEST(PolyFilter, PresetsCarryTheTwelveCurveNumbers)
{
    CPolyFilter saved;
    saved.SetParams({5, 1500, 80, 1, 2000, 0, 0, 0, 0, 0, 0});
    // The seventh number is a marker: it must not appear in the stored key, which holds six
    // coefficients followed by six points. The stored numbers are exact binary fractions, so they
    // can be compared without a tolerance after the trip through text.
    const double coef[7] = {0.125, 0.75, -0.5, 0.0625, -1.25, 2.5, 99};
    const double points[6] = {-0.5, 0.5, -1, -0.25, 0.375, 1};
    saved.SetCurves(coef, points, nullptr, nullptr, 6);
    // An empty name is refused with 0.
    EXPECT_EQ(saved.SavePreset(""), 0);
    ASSERT_EQ(saved.SavePreset("Warm"), 1);
    EXPECT_EQ(saved.ReadParm("Warm", "Cof"),
              "0.125,0.75,-0.5,0.0625,-1.25,2.5,-0.5,0.5,-1,-0.25,0.375,1");

    CPolyFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Warm"), 0);
    EXPECT_EQ(loaded.GetParams(), saved.GetParams());
    std::array<double, 7> c{};
    std::array<double, 6> p{};
    // Starts at -1 so that the 0 expected below proves GetCurves wrote to it.
    double spare = -1;
    int count = 0;
    loaded.GetCurves(c.data(), p.data(), &spare, nullptr, &count);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c[size_t(i)], coef[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[size_t(i)], points[i]) << i;
    EXPECT_EQ(spare, 0.0);
    EXPECT_EQ(count, 7);
}

TEST(PolyFilter, AShortCurveKeyIsReportedAndKeepsTheCoefficients)
{
    CPolyFilter saved;
    saved.SetParams({0, 1000, 30, 0, 1000, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Short"), 1);
    // Eleven numbers, one short of the twelve a complete key has.
    ASSERT_TRUE(saved.WriteParm("Short", "Cof", "1,2,3,4,5,6,7,8,9,10,11"));
    CPolyFilter loaded;
    // 0.5 differs both from the start value 1 and from the 2 in the damaged key, so finding it
    // afterwards rules out a reset as well as a partial load.
    const double coef[7] = {0, 0.5, 0, 0, 0, 0, 0};
    loaded.SetCurves(coef, nullptr, nullptr, nullptr, 6);
    EXPECT_EQ(loaded.LoadPreset("Short"), 1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              "ERROR: Cannot load filter preset, please delete, then re-save this filter preset.");
    EXPECT_EQ(loaded.GetParams()[CPolyFilter::kMix], 30);  // the parameters did load
    std::array<double, 7> c{};
    loaded.GetCurves(c.data(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(c[1], 0.5);
}

}  // namespace
