// tests/filters/shared/IirSectionTest.cpp — the recursive sections: the designed section of
// run-time order and the fixed-order section share one direct form II step; both must follow the
// difference equation of their coefficients.
#include "dsp/FixedIirSection.h"
#include "dsp/IirDesign.h"
#include "filters/shared/IirSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

std::vector<double> TestSignal(int n)
{
    std::vector<double> x(std::size_t(n), 0.0);
    x[0] = 1.0;  // an impulse, then a tone with a step in it
    for (int i = 1; i < n; ++i) x[std::size_t(i)] = std::sin(0.05 * i) + (i > n / 2 ? 0.5 : 0.0);
    return x;
}

// y[n] = sum a[k] x[n-k] - sum b[k] y[n-k], written out without any shared state layout.
std::vector<double> DirectFormI(const std::vector<double>& a, const std::vector<double>& b,
                                const std::vector<double>& x)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n) {
        double acc = 0.0;
        for (std::size_t k = 0; k < a.size() && k <= n; ++k) acc += a[k] * x[n - k];
        for (std::size_t k = 1; k < b.size() && k <= n; ++k) acc -= b[k] * y[n - k];
        y[n] = acc;
    }
    return y;
}

FixedIirSection<2> LowPass2(double hz)
{
    FixedIirSection<2> s;
    IirLowPass2(hz, kRate, s.a[0], s.a[1], s.a[2], s.b[1], s.b[2], 0);
    return s;
}

FixedIirSection<3> HighPass3(double hz)
{
    FixedIirSection<3> s;
    IirHighPass3(hz, kRate, s.a[0], s.a[1], s.a[2], s.a[3], s.b[1], s.b[2], s.b[3], 0);
    return s;
}

template <int N>
void ExpectFollowsDifferenceEquation(FixedIirSection<N> section, IirSection::Kind kind, double hz)
{
    const std::vector<double> a(section.a.begin(), section.a.end());
    const std::vector<double> b(section.b.begin(), section.b.end());
    const std::vector<double> x = TestSignal(997);
    const std::vector<double> expected = DirectFormI(a, b, x);
    IirSection designed;
    designed.Design(kind, N, hz, kRate, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double fixed = section.Run(x[i]);
        EXPECT_NEAR(fixed, expected[i], 1e-9) << "sample " << i;
        // Same coefficients and the same step: the two sections agree to the bit.
        EXPECT_EQ(designed.Run(x[i], 1), fixed) << "sample " << i;
    }
}

}  // namespace

TEST(IirSection, FixedAndDesignedSectionsFollowTheDifferenceEquation)
{
    {
        SCOPED_TRACE("second-order low-pass");
        ExpectFollowsDifferenceEquation(LowPass2(2000.0), IirSection::Kind::LowPass, 2000.0);
    }
    {
        SCOPED_TRACE("third-order high-pass");
        ExpectFollowsDifferenceEquation(HighPass3(300.0), IirSection::Kind::HighPass, 300.0);
    }
}

TEST(IirSection, ChannelsKeepTheirOwnDelayLines)
{
    IirSection both, alone;
    both.Design(IirSection::Kind::LowPass, 4, 1000.0, kRate, 0);
    alone.Design(IirSection::Kind::LowPass, 4, 1000.0, kRate, 0);
    const std::vector<double> x = TestSignal(500);
    for (std::size_t i = 0; i < x.size(); ++i) {
        both.Run(-3.0 * x[i], 0);  // a different signal on the other channel
        EXPECT_EQ(both.Run(x[i], 1), alone.Run(x[i], 1)) << "sample " << i;
    }
    both.Clear();
    alone.Clear();
    EXPECT_EQ(both.Run(1.0, 0), alone.Run(1.0, 0));
}

TEST(FixedIirSection, PrimeSettlesOnAConstantInput)
{
    FixedIirSection<2> s = LowPass2(500.0);
    s.Prime(0.25);
    // A low-pass of unit DC gain, primed with its input, stays there from the first sample.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(s.Run(0.25), 0.25, 1e-12);
}
