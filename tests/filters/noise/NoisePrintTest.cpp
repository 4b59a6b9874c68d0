// tests/filters/noise/NoisePrintTest.cpp — noise print to threshold curve, as Sample Noise and
// Reset make it: bins rising to Nyquist, levels 6 dB above the mean noise of each stretch, never
// below -120 dB; thresholds squared.
#include "filters/noise/NoisePrint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Feeds prints of constant level through CurveFromNoisePrint, so each expected level is simple
// arithmetic on one value. The right side holds twice the left, which exposes swapped or mixed
// channels. The last test hands print and curve on to two filters through SendNoisePrint and reads
// their thresholds back.
NoisePrint Flat(int bins, int channels, double value)
{
    NoisePrint p;
    p.bins = bins;
    p.channels = channels;
    p.nyquist = 22050;
    p.left.assign(size_t(bins), value);
    p.right.assign(size_t(bins), value * 2);
    return p;
}

TEST(NoisePrint, CurvePointsRiseToNyquistWithLevelsSixDbAboveTheNoise)
{
    const double sixDb = std::pow(10.0, 0.3);
    for (int bins : {32, 2048, 16384}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << bins << " bins, " << channels << " channels");
            const auto curve = CurveFromNoisePrint(Flat(bins, channels, 100.0), 11);
            ASSERT_EQ(curve.size(), 11u);
            // The last point lies at bins itself, one past the print's last index, bins - 1.
            EXPECT_EQ(curve.back().bin, bins);
            for (size_t i = 1; i < curve.size(); ++i) EXPECT_GT(curve[i].bin, curve[i - 1].bin);
            // A level of 100 gives 1.9953 * 100 + 1, about 200.53. A mono curve copies left and
            // ignores the print's doubled right side; in stereo the first right point gets no 6 dB
            // rise, hence 200 + 1.
            for (size_t i = 0; i < curve.size(); ++i) {
                EXPECT_NEAR(curve[i].left, sixDb * 100.0 + 1.0, 1e-9);
                if (channels == 1)
                    EXPECT_EQ(curve[i].right, curve[i].left);
                else
                    EXPECT_NEAR(curve[i].right, i == 0 ? 201.0 : sixDb * 200.0 + 1.0, 1e-9);
            }
        }
    }
}

TEST(NoisePrint, SilentPrintStaysAtTheLowestLevelAndNoPrintGivesOnes)
{
    for (const NoiseCurvePoint& p : CurveFromNoisePrint(Flat(1024, 2, 0.0), 11)) {
        EXPECT_DOUBLE_EQ(p.left, std::max(1.0, kNoiseMinLevel));
    }
    // Only bins is set, so the level arrays stay empty.
    NoisePrint none;
    none.bins = 1024;
    for (const NoiseCurvePoint& p : CurveFromNoisePrint(none, 11)) {
        EXPECT_EQ(p.left, 1.0);
        EXPECT_EQ(p.right, 1.0);
    }
}

TEST(NoisePrint, GatingModeGetsSquaredThresholdsAndOtherModesThePrint)
{
    const NoisePrint print = Flat(512, 2, 50.0);
    const auto curve = CurveFromNoisePrint(print, 11);
    CContNoiseFilter gating, subtraction;
    // The two lists differ only in the mode, so it alone accounts for differing thresholds.
    subtraction.SetParams(
        {20, 200, 50, 512, 50, 11, CContNoiseFilter::kSpectralSubtraction, 0, 0, 0, 0});
    gating.SetParams({20, 200, 50, 512, 50, 11, CContNoiseFilter::kNormal, 0, 0, 0, 0});
    ASSERT_TRUE(SendNoisePrint(gating, print, curve));
    ASSERT_TRUE(SendNoisePrint(subtraction, print, curve));
    const double level = curve[3].left;
    // Read at a curve point's own bin, so no value between points matters: 100.763 squared, about
    // 10153.2.
    EXPECT_NEAR(gating.ThresholdsLeft()[size_t(curve[3].bin)], level * level, 1e-6);
    EXPECT_DOUBLE_EQ(subtraction.ThresholdsLeft()[100], 50.0);
    EXPECT_DOUBLE_EQ(subtraction.ThresholdsRight()[100], 100.0);
}

}  // namespace
