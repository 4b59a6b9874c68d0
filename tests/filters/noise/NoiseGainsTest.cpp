// tests/filters/noise/NoiseGainsTest.cpp — the artifact-suppressing gain and the neighbourhood
// magnitudes, which the filter computes a frame at a time in vectorised passes (the logarithm
// taken only where the over-subtraction is not a constant), against references written plainly
// from their formulas, one bin at a time, a logarithm per bin. The results must be the same to
// the bit: a table of edge cases (zero power, zero threshold, equal powers, either side of the
// -5 dB and +20 dB bends, huge and overflowing ratios) and long random spans.
#include "filters/noise/NoiseGains.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// One bin's decision-directed gain: SNRs as power ratios, the over-subtraction from the
// logarithm of the a-priori SNR (3.5 at -5 dB and below, 1 at +20 dB and above), the clean
// estimate updated.
double ReferenceGain(double magnitude, double smoothed, double threshold, double& estimate,
                     const ArtifactGainRule& rule)
{
    const double t = threshold + 1e-300;
    const double posteriori = std::max((smoothed / t) * (smoothed / t) - 1.0, 0.0);
    const double prior = (estimate / t) * (estimate / t);
    const double xi =
        rule.firstFrame ? posteriori : rule.aPriori * prior + (1.0 - rule.aPriori) * posteriori;
    const double lg = std::log10(xi);  // minus infinity at 0, which gives 3.5
    const double over = 10.0 * lg <= 20.0 ? std::min(3.0 - lg, 3.5) : 1.0;
    const double g = 1.0 - over / (xi + 1.0);
    estimate = std::max(magnitude * g, 0.0);
    return 1.0 - std::clamp((1.0 - g) * rule.factor, 0.0, 1.0);
}

// The mean of bins k-10 .. k+10 inside 1 .. bins-1, weighted 1/sqrt(1+|j-k|).
double ReferenceSmoothed(const std::vector<double>& magnitude, int k, int bins)
{
    double sum = 0.0, weights = 0.0;
    for (int j = std::max(1, k - 10); j <= std::min(bins - 1, k + 10); ++j) {
        const double w = 1.0 / std::sqrt(1.0 + std::abs(j - k));
        sum += w * magnitude[size_t(j)];
        weights += w;
    }
    return sum / (weights + 1e-300);
}

// Equal to the bit; NaN equals NaN.
::testing::AssertionResult SameBits(double expected, double actual)
{
    if (std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual) ||
        (std::isnan(expected) && std::isnan(actual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual
                                         << " (difference " << actual - expected << ")";
}

struct GainBin {
    const char* name;
    double magnitude, smoothed, threshold, estimate;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMinusFiveDb = 0.31622776601683794;  // 10^-0.5, as a power ratio

// clang-format off
const GainBin kGainBins[] = {
    {"zero power",                      0.0,    0.0,      1.0,     0.0},
    {"zero power, zero threshold",      0.0,    0.0,      0.0,     0.0},
    {"zero threshold",                  2.0,    3.0,      0.0,     1.0},
    {"equal powers",                    1.0,    1.0,      1.0,     1.0},
    {"equal powers, large",             5e8,    5e8,      5e8,     5e8},
    {"just above the threshold",        1.0,    1.0 + 1e-15, 1.0,  0.0},
    {"a priori 10^-0.5 (-5 dB)",        1.0,    0.0,      1.0,     std::sqrt(kMinusFiveDb)},
    {"a priori 0.316",                  1.0,    0.0,      1.0,     std::sqrt(0.316)},
    {"a priori just above 0.316",       1.0,    0.0,      1.0,     std::sqrt(0.3161)},
    {"a priori 1 (0 dB)",               3.0,    0.0,      2.0,     2.0},
    {"a priori 100 (+20 dB)",           7.0,    0.0,      1.0,     10.0},
    {"a priori just above 100",         7.0,    0.0,      1.0,     std::nextafter(10.0, 11.0)},
    {"a priori just below 100",         7.0,    0.0,      1.0,     std::nextafter(10.0, 9.0)},
    {"a posteriori 100",                1.0,    std::sqrt(101.0), 1.0, 0.0},
    {"huge ratio",                      1e100,  1e150,    1e-150,  1e120},
    {"ratio past the double range",     1.0,    1e200,    1e-200,  1e200},
    {"tiny values",                     1e-300, 1e-300,   1e-310,  1e-305},
    {"infinite magnitude",              kInf,   kInf,     1.0,     kInf},
};
const ArtifactGainRule kGainRules[] = {
    {0.2, false, 1.0 / 3.0},
    {0.5, false, 100.0 / 300.0},
    {0.7, false, 0.1},
    {0.2, true,  1.0 / 3.0},
    {1.0, false, 1.0},   // the a-priori ratio alone
    {0.0, false, 0.5},   // the a-posteriori ratio alone
    {0.5, false, 0.0},   // no attenuation
};
// clang-format on

TEST(NoiseGains, ArtifactSuppressedGainsMatchThePerBinLogarithmForm)
{
    for (const ArtifactGainRule& rule : kGainRules) {
        for (const GainBin& bin : kGainBins) {
            SCOPED_TRACE(::testing::Message()
                         << bin.name << ", a priori " << rule.aPriori
                         << (rule.firstFrame ? ", first frame" : "") << ", factor " << rule.factor);
            double expectedEstimate = bin.estimate;
            const double expected =
                ReferenceGain(bin.magnitude, bin.smoothed, bin.threshold, expectedEstimate, rule);
            double estimate = bin.estimate, gain = -1.0;
            ArtifactSuppressedGains({&bin.magnitude, 1}, {&bin.smoothed, 1}, {&bin.threshold, 1},
                                    {&estimate, 1}, rule, {&gain, 1});
            EXPECT_TRUE(SameBits(expected, gain));
            EXPECT_TRUE(SameBits(expectedEstimate, estimate));
        }
    }
}

// Spans longer than one block of the passes, ending in a part block, over levels from far
// below to far above the threshold, some bins silent.
TEST(NoiseGains, ArtifactSuppressedGainsMatchOverLongSpans)
{
    constexpr int kCount = 1000;
    const std::vector<double> u = Noise<double>(4 * kCount, 7u);
    std::vector<double> magnitude(kCount), smoothed(kCount), threshold(kCount), estimate(kCount);
    for (size_t k = 0; k < kCount; ++k) {
        magnitude[k] = k % 97 == 0 ? 0.0 : std::pow(10.0, 3.0 * u[k]);
        smoothed[k] = k % 89 == 0 ? 0.0 : std::pow(10.0, 3.0 * u[kCount + k]);
        threshold[k] = std::pow(10.0, 2.0 * u[2 * kCount + k]);
        estimate[k] = std::pow(10.0, 3.0 * u[3 * kCount + k]);
    }
    for (const ArtifactGainRule& rule : kGainRules) {
        std::vector<double> expectedEstimate = estimate, gotEstimate = estimate;
        std::vector<double> gains(kCount, -1.0);
        ArtifactSuppressedGains(magnitude, smoothed, threshold, gotEstimate, rule, gains);
        int wrong = 0;
        for (size_t k = 0; k < kCount; ++k) {
            const double expected =
                ReferenceGain(magnitude[k], smoothed[k], threshold[k], expectedEstimate[k], rule);
            if (!SameBits(expected, gains[k]) || !SameBits(expectedEstimate[k], gotEstimate[k]))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "a priori " << rule.aPriori << ", factor " << rule.factor;
    }
}

TEST(NoiseGains, SmoothedMagnitudesMatchTheWeightedMeanPerBin)
{
    // The smallest spectrum, counts about where a whole neighbourhood first fits (22 bins) and
    // where the groups of bins end in a part group, and the filter's usual size.
    for (const int bins : {16, 21, 22, 23, 29, 30, 31, 37, 300, 8192}) {
        SCOPED_TRACE(bins);
        std::vector<double> magnitude = Noise<double>(bins, unsigned(bins));
        for (size_t k = 0; k < magnitude.size(); ++k)
            magnitude[k] = k % 13 == 0 ? 0.0 : 1e3 * std::abs(magnitude[k]);
        std::vector<double> smoothed(size_t(bins), -1.0);
        SmoothedMagnitudes(magnitude, bins, smoothed);
        EXPECT_EQ(smoothed[0], -1.0);  // bin 0 is left alone
        int wrong = 0;
        for (int k = 1; k < bins; ++k)
            if (!SameBits(ReferenceSmoothed(magnitude, k, bins), smoothed[size_t(k)])) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
