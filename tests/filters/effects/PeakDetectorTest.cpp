// tests/filters/effects/PeakDetectorTest.cpp — the dynamics detector's gain law: following a
// releasing peak by one multiplication per step must give the power law evaluated afresh, through
// long releases, attacks in between and a level that crosses the threshold, for compression
// (negative exponent) and expansion.
#include "filters/effects/PeakDetector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LawCase {
    const char* name;
    double exponent;  // 1/ratio - 1 for the compressor, ratio - 1 for the expander
    double release;   // per-step release factor
};

class PeakGainLawTest : public ::testing::TestWithParam<LawCase> {};

TEST_P(PeakGainLawTest, FollowsThePowerLawThroughAttacksAndLongReleases)
{
    const LawCase& c = GetParam();
    PeakDetector detector;
    detector.envelope.a = {0.2, 0.2};  // a plain smoothing low-pass
    detector.envelope.b = {0, -0.6};
    detector.Reset(1.0);
    PeakGainLaw law;
    const double reference = 0.1;
    law.Set(reference, c.exponent, c.release);
    // Bursts of a loud tone with quiet gaps of different lengths between them, so that the peak
    // is taken from the envelope, then releases for up to 20000 steps (past the exact
    // re-evaluation interval) down through the reference.
    const int gaps[] = {10, 700, 1024, 1025, 5000, 20000};
    int steps = 0;
    double worst = 0;
    for (int gap : gaps) {
        for (int i = 0; i < 300 + gap; ++i, ++steps) {
            const double level = i < 300 ? 0.9 * std::sin(i * 0.3) : 1e-4;
            detector.Step(level, c.release);
            const double got = law.Of(detector);
            const double want = std::pow(detector.peak / reference, c.exponent);
            worst = std::max(worst, std::abs(got - want) / want);
        }
    }
    EXPECT_LT(worst, 1e-12) << "over " << steps << " steps";
}

INSTANTIATE_TEST_SUITE_P(Laws, PeakGainLawTest,
                         ::testing::Values(LawCase{"Compress4to1", 0.25 - 1, 0.99989},
                                           LawCase{"Limit30to1", 1.0 / 30 - 1, 0.9999},
                                           LawCase{"Expand5to1", 5 - 1, 0.999},
                                           LawCase{"FastRelease", -0.5, 0.95}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PeakGainLaw, ForgettingMakesTheNextStepExact)
{
    PeakDetector detector;
    detector.envelope.a = {1, 0};
    detector.envelope.b = {0, 0};
    detector.Reset(1.0);
    PeakGainLaw law;
    law.Set(0.5, -0.75, 0.9);
    detector.Step(0.0, 0.9);  // a release step with nothing to continue from
    EXPECT_DOUBLE_EQ(law.Of(detector), std::pow(0.9 / 0.5, -0.75));
    law.Forget();
    detector.peak = 0.25;  // the peak moved while the law was not applied (below threshold)
    detector.Step(0.0, 0.9);
    EXPECT_DOUBLE_EQ(law.Of(detector), std::pow(0.225 / 0.5, -0.75));
}

}  // namespace
