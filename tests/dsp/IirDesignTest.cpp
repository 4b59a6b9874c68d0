// tests/dsp/IirDesignTest.cpp — IIR designs, checked by evaluating the frequency response of the
// returned coefficients.
#include "dsp/IirDesign.h"

#include "FrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

enum class Kind { Low, High };

// a = {a0 ... aN}, b = {1, b1 ... bN}.
struct Coefficients {
    std::vector<double> a, b;
};

// Runs one design and returns its coefficients cut to order + 1 terms, the form in which Response
// evaluates them.
Coefficients Design(Kind kind, int order, double freq, double rate, int family)
{
    Coefficients c;
    // Room for the largest order; the polynomials keep only order + 1 terms.
    c.a.assign(5, 0.0);
    // The denominator starts as {1, 0, 0, 0, 0}; its leading 1 is part of the polynomial that
    // Response divides by.
    c.b.assign(5, 0.0);
    c.b[0] = 1.0;
    IirDesignOfOrder(kind == Kind::Low, order, freq, rate, family, c.a.data(), c.b.data());
    c.a.resize(order + 1);
    c.b.resize(order + 1);
    return c;
}

// H = (a0 + a1 z^-1 + ...) / (1 + b1 z^-1 + ...). The b terms are added in the denominator, so a
// recursive filter using them subtracts them.
std::complex<double> Response(const Coefficients& c, double f, double rate)
{
    return PolynomialAt(c.a, f, rate) / PolynomialAt(c.b, f, rate);
}

double GainDb(const Coefficients& c, double f, double rate)
{
    return Db(std::abs(Response(c, f, rate)));
}

// The analogue frequency (Hz) that the bilinear transform prewarped at f0 maps f onto.
double Warped(double f, double f0, double rate)
{
    // f0 maps onto itself, and above it the result runs ahead of f because the tangent grows
    // faster than a line. With f0 = 50 and rate 44100, 9000 Hz maps to roughly 10480 Hz.
    return f0 * std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * f0 / rate);
}

constexpr int kOrders[] = {1, 2, 3, 4};
constexpr double kRates[] = {22050.0, 44100.0, 96000.0};

TEST(IirLowPass1, ButterworthMatchesTheClosedForm)
{
    double a0 = 0, a1 = 0, b1 = 0;
    IirLowPass1(1000.0, 44100.0, a0, a1, b1, IirFamily::Butterworth);
    // k comes from prewarping. Putting s = k (1 - z^-1) / (1 + z^-1) into 1 / (s + 1) gives the
    // three expected values; here k is about 14.0 and b1 about -0.87.
    const double k = 1.0 / std::tan(std::numbers::pi * 1000.0 / 44100.0);
    EXPECT_NEAR(a0, 1.0 / (k + 1.0), 1e-15);
    EXPECT_NEAR(a1, 1.0 / (k + 1.0), 1e-15);
    EXPECT_NEAR(b1, (1.0 - k) / (1.0 + k), 1e-15);
    // Gain at 0 Hz, where z = 1 and each polynomial reduces to the sum of its coefficients.
    EXPECT_NEAR((a0 + a1) / (1.0 + b1), 1.0, 1e-12);
}

TEST(IirDesign, ButterworthIsThreeDecibelsDownAtTheCorner)
{
    for (Kind kind : {Kind::Low, Kind::High}) {
        for (int order : kOrders) {
            for (double rate : kRates) {
                for (double fc : {30.0, 1000.0, 8000.0}) {
                    SCOPED_TRACE(testing::Message() << (kind == Kind::Low ? "low" : "high") << order
                                                    << " rate " << rate << " fc " << fc);
                    const Coefficients c = Design(kind, order, fc, rate, IirFamily::Butterworth);
                    // Half power is 10 log10(1/2) = -3.0103 dB, whatever the order, because
                    // prewarping puts the corner exactly at fc.
                    EXPECT_NEAR(GainDb(c, fc, rate), -3.0103, 1e-3);
                    // The pass band end is flat, the stop band falls 6N dB per octave.
                    const double pass = kind == Kind::Low ? 0.0 : rate / 2.0;
                    EXPECT_NEAR(std::abs(Response(c, pass, rate)), 1.0, 1e-4);
                    // A factor of 8 is three octaves, or about 18 dB per order. The bound of 15 dB
                    // per order leaves slack, and the bilinear warping only steepens the fall.
                    const double stop = kind == Kind::Low ? fc * 8.0 : fc / 8.0;
                    // A low-pass at 8000 Hz would be probed at 64000 Hz, beyond half of each rate
                    // in the list, so that check is skipped.
                    if (stop < rate / 2.0) {
                        EXPECT_LT(GainDb(c, stop, rate), -15.0 * order);
                    }
                }
            }
        }
    }
}

struct ChebyshevCase {
    const char* name;
    int family;
    double rippleDb;
};

// clang-format off
const ChebyshevCase kChebyshev[] = {
    {"2 dB",           IirFamily::Chebyshev2dB,    2.0},
    {"3 dB (code 1)",  IirFamily::Chebyshev3dB,    3.0},
    {"3 dB (code 3)",  IirFamily::Chebyshev3dBAlt, 3.0},
};
// clang-format on

TEST(IirDesign, ChebyshevRipplesByItsDepthInThePassBand)
{
    const double rate = 44100.0;
    const double fc = 2000.0;
    for (const ChebyshevCase& c : kChebyshev) {
        for (int order : kOrders) {
            SCOPED_TRACE(testing::Message() << c.name << " order " << order);
            const Coefficients low = Design(Kind::Low, order, fc, rate, c.family);
            // The spread is measured instead of the peak because the gain is fixed to 0 dB at 0
            // Hz. An order 1 design of 2 dB then runs from 0 down to -2 dB, while order 2 climbs
            // to +2 dB and returns to 0 dB at fc.
            double top = -1e9, bottom = 1e9;
            for (int i = 0; i <= 2000; ++i) {
                const double g = GainDb(low, fc * i / 2000.0, rate);
                top = std::max(top, g);
                bottom = std::min(bottom, g);
            }
            EXPECT_NEAR(GainDb(low, 0.0, rate), 0.0, 1e-5);  // unity at 0 Hz
            EXPECT_NEAR(top - bottom, c.rippleDb, 0.01);
            // Odd orders end the band at their lowest point; even orders ripple up from 0 dB.
            EXPECT_NEAR(GainDb(low, fc, rate), order % 2 ? -c.rippleDb : 0.0, 0.01);
            // One octave above the corner. The loosest case, order 1 with 2 dB, reaches about -5.4
            // dB against a bound of -4 dB.
            EXPECT_LT(GainDb(low, 2.0 * fc, rate), -c.rippleDb - 2.0 * order);
        }
    }
}

TEST(IirDesign, HighPassesPassHalfTheRateAtUnityGain)
{
    for (int family : {0, 1, 2, 3}) {
        for (int order : kOrders) {
            SCOPED_TRACE(testing::Message() << "family " << family << " order " << order);
            const Coefficients high = Design(Kind::High, order, 500.0, 44100.0, family);
            EXPECT_NEAR(std::abs(Response(high, 22050.0, 44100.0)), 1.0, 1e-6);
            // Magnitudes are compared here, not decibels, because the wanted gain at 0 Hz is zero
            // and its logarithm is minus infinity.
            EXPECT_NEAR(std::abs(Response(high, 0.0, 44100.0)), 0.0, 1e-10);
        }
    }
}

TEST(IirDesign, HighPassIsTheMirroredLowPassWithOddCoefficientsNegated)
{
    const double rate = 48000.0;
    const double fc = 3000.0;
    for (int family : {0, 1, 2, 3}) {
        for (int order : kOrders) {
            SCOPED_TRACE(testing::Message() << "family " << family << " order " << order);
            const Coefficients high = Design(Kind::High, order, fc, rate, family);
            // Replacing z by -z swaps f with rate / 2 - f, so a 3000 Hz high-pass at 48 kHz pairs
            // with a 21000 Hz low-pass. The same replacement negates the odd powers of z^-1, hence
            // the alternating sign below.
            const Coefficients low = Design(Kind::Low, order, rate / 2.0 - fc, rate, family);
            for (int i = 0; i <= order; ++i) {
                const double sign = i % 2 ? -1.0 : 1.0;
                // The tolerance scales with the coefficient; the 1e-15 term keeps it above zero
                // for coefficients that vanish.
                EXPECT_NEAR(high.a[i], sign * low.a[i], 1e-12 * std::abs(low.a[i]) + 1e-15);
                EXPECT_NEAR(high.b[i], sign * low.b[i], 1e-12 * std::abs(low.b[i]) + 1e-15);
            }
        }
    }
}

// High-pass family and the low-pass family of the same order whose prototype it uses.
struct MirrorCase {
    const char* name;
    // The two codes differ where a code means different things to the two kinds: order 2 code 5 is
    // a curve for the low-pass but falls back to Butterworth for the high-pass, so its partner is
    // low-pass code 0.
    int order, highFamily, lowFamily;
    double base = 0.0;  // Hz, the design frequency; 0 = the requested one
};

// clang-format off
const MirrorCase kMirrors[] = {
    {"order 1 Chebyshev 2 dB",        1, 2, 2},
    {"order 1 code 6 is Butterworth", 1, 6, 0},
    {"order 2 Chebyshev 3 dB",        2, 1, 1},
    {"order 2 RIAA replay",           2, 4, 4, 50.0},
    {"order 2 code 5 is Butterworth", 2, 5, 0},
    {"order 2 code 8 is Butterworth", 2, 8, 0},
    {"order 3 Chebyshev 2 dB",        3, 2, 2},
    {"order 3 code 4 is Butterworth", 3, 4, 0},
    {"order 4 Chebyshev 3 dB",        4, 3, 3},
    {"order 4 code 4 is Butterworth", 4, 4, 0},
};
// clang-format on

// A prototype mapped with s -> 1/s: the high-pass at f equals the low-pass of the same design
// frequency at f' where tan(pi f'/rate) = tan^2(pi f0/rate) / tan(pi f/rate).
TEST(IirDesign, HighPassIsTheLowPassPrototypeInvertedInFrequency)
{
    const double rate = 44100.0;
    const double requested = 1500.0;
    for (const MirrorCase& c : kMirrors) {
        SCOPED_TRACE(c.name);
        // The RIAA design ignores the requested 1500 Hz and is built at 50 Hz, so the inversion
        // has to pivot there too.
        const double f0 = c.base > 0.0 ? c.base : requested;
        const Coefficients high = Design(Kind::High, c.order, requested, rate, c.highFamily);
        const Coefficients low = Design(Kind::Low, c.order, requested, rate, c.lowFamily);
        const double t0 = std::tan(std::numbers::pi * f0 / rate);
        for (double f : {20.0, 100.0, 700.0, 1500.0, 4000.0, 15000.0}) {
            // f0 maps onto itself, and frequencies below it land above. With f0 = 1500, 20 Hz
            // pairs with about 20.3 kHz. The arctangent stays below pi / 2, which keeps the result
            // under half the rate.
            const double mirrored = rate / std::numbers::pi *
                                    std::atan(t0 * t0 / std::tan(std::numbers::pi * f / rate));
            EXPECT_NEAR(GainDb(high, f, rate), GainDb(low, mirrored, rate), 1e-3) << "f=" << f;
        }
    }
}

// The two designs have the very same coefficients.
void ExpectSameDesign(const Coefficients& x, const Coefficients& y)
{
    // Exact comparison on purpose: both calls must go through the same arithmetic, not merely end
    // up close.
    EXPECT_EQ(x.a, y.a);
    EXPECT_EQ(x.b, y.b);
}

TEST(IirDesign, FamilyOneAndThreeAreTheSameDesign)
{
    // Both kinds are covered because the code is interpreted separately for low-pass and high-pass
    // designs, and a change to one of them could split the pair.
    for (Kind kind : {Kind::Low, Kind::High}) {
        for (int order : kOrders) {
            for (double rate : {32000.0, 44100.0}) {
                SCOPED_TRACE(testing::Message() << "order " << order << " rate " << rate);
                const Coefficients one = Design(kind, order, 2500.0, rate, 1);
                const Coefficients three = Design(kind, order, 2500.0, rate, 3);
                ExpectSameDesign(one, three);
            }
        }
    }
}

// A design by kind, order and family code.
struct DesignCase {
    const char* name;
    Kind kind;
    // Which codes are accepted depends on kind and order. Low-pass code 4 is a curve at orders 2
    // and 3 but falls back at orders 1 and 4, so the same number can appear in both tables that
    // use this type.
    int order, family;
};

// clang-format off
const DesignCase kFallbacks[] = {
    {"low 1, code 4",  Kind::Low,  1, 4},   {"low 1, code 8",  Kind::Low,  1, 8},
    {"low 2, code 9",  Kind::Low,  2, 9},   {"low 2, code -1", Kind::Low,  2, -1},
    {"low 3, code 5",  Kind::Low,  3, 5},   {"low 4, code 4",  Kind::Low,  4, 4},
    {"high 1, code 4", Kind::High, 1, 4},   {"high 2, code 5", Kind::High, 2, 5},
    {"high 3, code 4", Kind::High, 3, 4},   {"high 4, code 4", Kind::High, 4, 4},
    {"high 4, code 7", Kind::High, 4, 7},
};
// clang-format on

TEST(IirDesign, UnacceptedFamilyCodesDesignButterworth)
{
    for (const DesignCase& c : kFallbacks) {
        SCOPED_TRACE(c.name);
        const Coefficients got = Design(c.kind, c.order, 1200.0, 44100.0, c.family);
        // Family 0 at the same frequency is the reference; a fallback that also altered the corner
        // would fail.
        const Coefficients want = Design(c.kind, c.order, 1200.0, 44100.0, 0);
        ExpectSameDesign(got, want);
    }
}

// clang-format off
const DesignCase kFixed[] = {
    {"low 2 RIAA replay",    Kind::Low,  2, 4}, {"low 2 RIAA recording", Kind::Low, 2, 5},
    {"low 2 30 Hz replay",   Kind::Low,  2, 6}, {"low 2 50/500 shelf",   Kind::Low, 2, 7},
    {"low 2 25/250 shelf",   Kind::Low,  2, 8}, {"low 3 RIAA replay",    Kind::Low, 3, 4},
    {"high 2 RIAA replay",   Kind::High, 2, 4},
};
// clang-format on

TEST(IirDesign, CurveFamiliesIgnoreTheRequestedFrequency)
{
    for (const DesignCase& c : kFixed) {
        SCOPED_TRACE(c.name);
        // The two requests are far apart, 100 and 9000 Hz, so any use of the argument would change
        // the coefficients.
        const Coefficients a = Design(c.kind, c.order, 100.0, 44100.0, c.family);
        const Coefficients b = Design(c.kind, c.order, 9000.0, 44100.0, c.family);
        ExpectSameDesign(a, b);
    }
}

// A curve given by its corner frequencies: prod(1 + j f/zero) / prod(1 + j f/pole).
struct CurveCase {
    const char* name;
    int family;
    double rate;
    // Needed only for the warping. It need not be one of the corners: the 25/250 shelf is still
    // prewarped at 50 Hz.
    double base;  // Hz, the frequency the design prewarps at
    std::vector<double> zeros, poles;
};

// A quotient of the 50 Hz base and a ratio, which comes to about 2122.0 Hz.
constexpr double kRiaa2122 = 50.0 / 0.02356267672;  // Hz, the 75 us corner of the design

// Gain of the analogue curve in dB. Each factor is 1 at f = 0, so the curve starts at 0 dB; a zero
// adds about 3 dB at its own corner and a pole takes as much away.
double CurveDb(const CurveCase& c, double f)
{
    std::complex<double> h = 1.0;
    for (double z : c.zeros) h *= std::complex<double>(1.0, f / z);
    for (double p : c.poles) h /= std::complex<double>(1.0, f / p);
    return Db(std::abs(h));
}

// clang-format off
const CurveCase kCurves[] = {
    {"RIAA replay",              4, 44100.0, 50.0, {500.0},               {50.0, kRiaa2122}},
    {"RIAA recording, 44.1 kHz", 5, 44100.0, 50.0, {50.0, kRiaa2122},     {500.0, 50.0 / 0.003}},
    {"RIAA recording, 96 kHz",   5, 96000.0, 50.0, {50.0, kRiaa2122},     {500.0, 50.0 / 0.003}},
    {"RIAA recording, 44099 Hz", 5, 44099.0, 50.0, {50.0, kRiaa2122},     {500.0, 50.0 / 0.005}},
    {"RIAA recording, 32 kHz",   5, 32000.0, 50.0, {50.0, kRiaa2122},     {500.0, 50.0 / 0.005}},
    {"30 Hz replay, 48 kHz",     6, 48000.0, 30.0, {300.0, 15000.0},      {30.0, 1600.0}},
    {"30 Hz replay, 32 kHz",     6, 32000.0, 30.0, {300.0},               {30.0, 1600.0}},
    {"shelf 50/500",             7, 44100.0, 50.0, {500.0},               {50.0}},
    {"shelf 25/250",             8, 22050.0, 50.0, {250.0},               {25.0}},
};
// clang-format on

TEST(IirLowPass2, CurveFamiliesFollowTheirCornersAtTheWarpedFrequency)
{
    // The rows straddle rates at which a design changes. The recording curve's upper pole is 50 /
    // 0.003 = 16667 Hz at 44100 Hz but 50 / 0.005 = 10000 Hz at 44099 Hz, and the 30 Hz replay
    // curve has its 15000 Hz zero at 48 kHz but not at 32 kHz.
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        const Coefficients h = Design(Kind::Low, 2, 1000.0, c.rate, c.family);
        for (double f : {10.0, 50.0, 300.0, 1000.0, 3000.0, 9000.0}) {
            // The digital gain at f is held against the analogue curve at the warped frequency,
            // not at f. That removes the bilinear distortion from the comparison and allows a
            // tolerance of 1e-6 dB even at 9000 Hz.
            EXPECT_NEAR(GainDb(h, f, c.rate), CurveDb(c, Warped(f, c.base, c.rate)), 1e-6)
                << "f=" << f;
        }
    }
}

// The analogue replay curve from its time constants 3180 us, 318 us and 75 us.
double RiaaReplayDb(double f)
{
    // In hertz the time constants are corners near 50 and 2122 Hz for the poles and 500 Hz for the
    // zero.
    const double w = 2.0 * std::numbers::pi * f;
    const std::complex<double> h =
        std::complex<double>(1.0, w * 318e-6) /
        (std::complex<double>(1.0, w * 3180e-6) * std::complex<double>(1.0, w * 75e-6));
    return Db(std::abs(h));
}

struct RiaaPoint {
    double f;
    double publishedDb;  // relative to 1 kHz
};

// clang-format off
const RiaaPoint kRiaaPoints[] = {
    {20.0, 19.27}, {50.0, 16.95}, {100.0, 13.09}, {200.0, 8.22}, {500.0, 2.65}, {2000.0, -2.59},
};
// clang-format on

TEST(IirDesign, RiaaReplayMatchesThePublishedCurve)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        const Coefficients second = Design(Kind::Low, 2, 1000.0, rate, IirFamily::RiaaReplay);
        const Coefficients third = Design(Kind::Low, 3, 1000.0, rate, IirFamily::RiaaReplay);
        for (const RiaaPoint& p : kRiaaPoints) {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " f " << p.f);
            // The published figures are relative to 1 kHz, where this formula gives about -19.9
            // dB, so that value is subtracted first.
            const double reference = RiaaReplayDb(p.f) - RiaaReplayDb(1000.0);
            // Checks the reference formula against the table before the design is judged by it.
            EXPECT_NEAR(reference, p.publishedDb, 0.01);
            const double got = GainDb(second, p.f, rate) - GainDb(second, 1000.0, rate);
            // Here the warping is not compensated, so the tolerance is wider than in the corner
            // test.
            EXPECT_NEAR(got, reference, 0.05);
            // The third-order form carries the same curve.
            EXPECT_NEAR(GainDb(third, p.f, rate), GainDb(second, p.f, rate), 1e-6);
        }
    }
}

TEST(ExpPoleZeroDesign, PhonoPreampValuesAt44100)
{
    // The -1 fill shows that the call writes the whole of both arrays, including the zero in
    // num[2].
    double num[3] = {-1, -1, -1};
    double den[3] = {-1, -1, -1};
    ExpPoleZeroDesign(44100.0, 500.0, 50.0, 2122.0, num, den);
    EXPECT_DOUBLE_EQ(num[0], 1.0);
    EXPECT_NEAR(num[1], 0.93132, 5e-6);
    EXPECT_DOUBLE_EQ(num[2], 0.0);
    EXPECT_DOUBLE_EQ(den[0], 1.0);
    // The sum of the two poles, 0.99290 + 0.73909. It is stored with a positive sign, unlike the b
    // coefficients above, where a pole's own sign is reversed.
    EXPECT_NEAR(den[1], 1.73199, 5e-6);
    EXPECT_NEAR(den[2], 0.73384, 5e-6);
    // Poles at exp(-w/rate); the zero lands near its own exponential image.
    EXPECT_NEAR(den[2], std::exp(-2.0 * std::numbers::pi * 2172.0 / 44100.0), 1e-12);
    EXPECT_NEAR(num[1], std::exp(-2.0 * std::numbers::pi * 500.0 / 44100.0), 1e-3);
}

}  // namespace
