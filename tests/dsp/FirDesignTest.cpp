// tests/dsp/FirDesignTest.cpp — truncated-sinc FIR designs, checked by the taps themselves and by
// their frequency response.
#include "dsp/FirDesign.h"

#include "FrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The design functions take a scale instead of a rate; frequency times kScale is cycles per
// sample, so 3000 Hz becomes about 0.068.
constexpr double kRate = 44100.0;
constexpr double kScale = 1.0 / kRate;

// Magnitude only, so the delay of the centred taps does not enter the comparison.
double GainAt(const std::vector<double>& h, double f)
{
    return std::abs(PolynomialAt(h, f, kRate));
}

TEST(FirLowPass, SingleTapIsTheCentreValue)
{
    double h = 0.0;
    FirLowPass(1000.0, 0.5, kScale, 1, &h);
    // With one tap the centre index is 0, where the sinc takes its limit 2 fc * scale * gain, here
    // about 0.0227.
    EXPECT_DOUBLE_EQ(h, 2.0 * 1000.0 * kScale * 0.5);
}

TEST(FirLowPass, TapsAreTheSincAroundTheCentre)
{
    // The centre is n / 2, rounded down. 31 taps have 15 on each side of index 15; 32 taps have 16
    // before index 16 and 15 after, so h[0] then has no mirror image.
    for (int n : {31, 32}) {
        SCOPED_TRACE(n);
        std::vector<double> h(n);
        FirLowPass(3000.0, 2.0, kScale, n, h.data());
        const double wc = 2.0 * std::numbers::pi * 3000.0 * kScale;
        EXPECT_DOUBLE_EQ(h[n / 2], 2.0 * 3000.0 * kScale * 2.0);
        EXPECT_NEAR(h[n / 2 + 3], 2.0 * std::sin(3.0 * wc) / (std::numbers::pi * 3.0), 1e-15);
        EXPECT_NEAR(h[n / 2 - 3], h[n / 2 + 3], 1e-15);
        EXPECT_NEAR(h[0], 2.0 * std::sin(-(n / 2) * wc) / (std::numbers::pi * -(n / 2)), 1e-15);
    }
}

TEST(FirLowPass, PassesBelowAndStopsAboveTheCorner)
{
    // 401 taps resolve about 44100 / 401 = 110 Hz, so the probes at 2000 and 8000 Hz lie well
    // clear of the 4000 Hz corner and see only truncation ripple.
    std::vector<double> h(401);
    FirLowPass(4000.0, 0.8, kScale, 401, h.data());
    EXPECT_NEAR(GainAt(h, 0.0), 0.8, 0.01);
    EXPECT_NEAR(GainAt(h, 2000.0), 0.8, 0.02);
    EXPECT_LT(GainAt(h, 8000.0), 0.02);
}

struct BandCase {
    const char* name;
    int n;
    // bandwidth is the full width: 1000 Hz around 5000 Hz means edges at 4500 and 5500 Hz.
    double bandwidth, centre;
};

// clang-format off
const BandCase kBands[] = {
    {"narrow, odd",     1001, 1000.0,  5000.0},
    {"wide, odd",        255, 6000.0, 10000.0},
    {"narrow, even",    1000, 1000.0,  5000.0},
};
// clang-format on

TEST(FirBandPass, PassesTheBandOnly)
{
    for (const BandCase& c : kBands) {
        SCOPED_TRACE(c.name);
        std::vector<double> h(c.n);
        FirBandPass(c.bandwidth, c.centre, 1.5, kScale, c.n, h.data());
        EXPECT_NEAR(GainAt(h, c.centre), 1.5, 0.05);
        EXPECT_LT(GainAt(h, 0.0), 0.05);
        EXPECT_LT(GainAt(h, kRate / 2.0), 0.05);
    }
}

TEST(FirBandStop, RemovesTheBandAndKeepsTheRest)
{
    for (const BandCase& c : kBands) {
        SCOPED_TRACE(c.name);
        std::vector<double> h(c.n);
        FirBandStop(c.bandwidth, c.centre, 1.5, kScale, c.n, h.data());
        EXPECT_LT(GainAt(h, c.centre), 0.05);
        EXPECT_NEAR(GainAt(h, 0.0), 1.5, 0.05);
        // One bandwidth from the centre is half a bandwidth past the edge, for instance 4000 and
        // 6000 Hz around the 4500 to 5500 Hz notch.
        EXPECT_NEAR(GainAt(h, c.centre - c.bandwidth), 1.5, 0.1);
        EXPECT_NEAR(GainAt(h, c.centre + c.bandwidth), 1.5, 0.1);
    }
}

TEST(FirBandStop, IsTheBandPassSubtractedFromTheCentreImpulse)
{
    const int n = 63;
    std::vector<double> pass(n), stop(n);
    FirBandPass(2000.0, 7000.0, 0.7, kScale, n, pass.data());
    FirBandStop(2000.0, 7000.0, 0.7, kScale, n, stop.data());
    for (int i = 0; i < n; ++i)
        EXPECT_DOUBLE_EQ(stop[i], (i == n / 2 ? 0.7 : 0.0) - pass[i]) << "i=" << i;
}

TEST(FirHighPass, IsTheBandFromTheCornerToHalfTheRate)
{
    const int n = 401;
    std::vector<double> high(n), band(n);
    FirHighPass(5000.0, kRate, 1.0, kScale, n, high.data());
    // Width 17050 Hz around 13525 Hz gives edges at 5000 and 22050 Hz. The vectors are compared
    // exactly, so the high-pass must reach its taps through the same rounding as the band-pass.
    FirBandPass(kRate / 2.0 - 5000.0, 5000.0 / 2.0 + kRate / 4.0, 1.0, kScale, n, band.data());
    EXPECT_EQ(high, band);
    EXPECT_LT(GainAt(high, 0.0), 0.01);
    EXPECT_LT(GainAt(high, 2500.0), 0.02);
    EXPECT_NEAR(GainAt(high, 12000.0), 1.0, 0.02);
}

}  // namespace
