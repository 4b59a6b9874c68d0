// tests/dsp/WindowsTest.cpp — window shapes: end points, peaks and symmetry, and the Bessel series
// behind the Kaiser window.
#include "dsp/Windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using WindowFn = void (*)(int, double*);

std::vector<double> Make(WindowFn fn, int n)
{
    std::vector<double> w(n + 2, -7.0);  // guard values on either side
    fn(n, w.data() + 1);
    EXPECT_EQ(w.front(), -7.0);
    EXPECT_EQ(w.back(), -7.0);
    return std::vector<double>(w.begin() + 1, w.end() - 1);
}

struct SymmetricCase {
    const char* name;
    WindowFn fn;
    double end;   // w[0] and w[n-1]
    double peak;  // centre of an odd length
};

// clang-format off
const SymmetricCase kSymmetric[] = {
    {"rectangular",     WindowRectangular,    1.0,         1.0},
    {"Hann",            WindowHann,           0.0,         1.0},
    {"Hamming",         WindowHamming,        0.083478261, 1.003478261},
    {"Blackman",        WindowBlackman,       0.0,         1.0},
    {"Blackman-Harris", WindowBlackmanHarris, 0.00006,     1.0},
};
// clang-format on

TEST(Windows, SymmetricWindowsHaveTheirEndsAndPeak)
{
    for (const SymmetricCase& c : kSymmetric) {
        for (int n : {9, 16, 513}) {
            SCOPED_TRACE(testing::Message() << c.name << " n=" << n);
            const auto w = Make(c.fn, n);
            EXPECT_NEAR(w[0], c.end, 1e-12);
            EXPECT_NEAR(w[n - 1], c.end, 1e-12);
            for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], w[n - 1 - i], 1e-12) << "i=" << i;
            if (n % 2 == 1) {
                EXPECT_NEAR(w[n / 2], c.peak, 1e-12);
            }
        }
    }
}

TEST(Windows, HammingUsesItsOwnConstantTerm)
{
    const auto w = Make(WindowHamming, 5);
    // 0.543478261 - 0.46 cos(pi/2) at i = 1.
    EXPECT_NEAR(w[1], 0.543478261, 1e-12);
    EXPECT_NEAR(w[0], 0.083478261, 1e-12);
}

TEST(Windows, BartlettIsASymmetricTriangleNotReachingZero)
{
    for (int n : {7, 8, 64}) {
        SCOPED_TRACE(n);
        const auto w = Make(WindowBartlett, n);
        EXPECT_NEAR(w[0], 2.0 / (n + 1), 1e-12);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(w[i], w[n - 1 - i], 1e-12) << "i=" << i;
            EXPECT_LE(w[i], 1.0);
        }
        // Straight sides: equal steps up to the centre.
        for (int i = 1; 2 * i < n - 1; ++i)
            EXPECT_NEAR(w[i] - w[i - 1], 2.0 / (n + 1), 1e-12) << "i=" << i;
        if (n % 2 == 1) {
            EXPECT_NEAR(w[n / 2], 1.0, 1e-12);
        }
    }
}

TEST(Windows, WelchIsAParabolaOverHalfTheLength)
{
    const int n = 10;
    const auto w = Make(WindowWelch, n);
    EXPECT_DOUBLE_EQ(w[0], 0.0);
    EXPECT_DOUBLE_EQ(w[n / 2], 1.0);
    EXPECT_NEAR(w[n - 1], 1.0 - 0.8 * 0.8, 1e-12);  // x = 4/5: no second zero at the end
    EXPECT_NEAR(w[2], 1.0 - 0.6 * 0.6, 1e-12);
    EXPECT_NEAR(w[2], w[8], 1e-12);
}

TEST(Windows, KaiserDividesByNAndIsNotSymmetric)
{
    const double beta = 8.6;
    for (int n : {8, 33}) {
        SCOPED_TRACE(n);
        std::vector<double> w(n);
        WindowKaiser(n, beta, w.data());
        const double d = 1.0 - 2.0 / n;
        EXPECT_NEAR(w[0], 1.0 / BesselI0(beta), 1e-15);
        EXPECT_NEAR(w[n - 1], BesselI0(beta * std::sqrt(1.0 - d * d)) / BesselI0(beta), 1e-15);
        // The last point mirrors index 1, not index 0.
        EXPECT_DOUBLE_EQ(w[n - 1], w[1]);
        EXPECT_GT(w[n - 1], w[0]);
        if (n % 2 == 0) {
            EXPECT_DOUBLE_EQ(w[n / 2], 1.0);
        }
    }
    std::vector<double> flat(16);
    WindowKaiser(16, 0.0, flat.data());
    for (double v : flat) EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(Windows, SinglePointWindowsAreOne)
{
    for (WindowFn fn : {WindowHann, WindowHamming, WindowBlackman, WindowBlackmanHarris,
                        WindowBartlett, WindowRectangular}) {
        const auto w = Make(fn, 1);
        EXPECT_DOUBLE_EQ(w[0], 1.0);
    }
}

TEST(Windows, EmptyLengthWritesNothing)
{
    const auto kaiser = [](int n, double* w) { WindowKaiser(n, 5.0, w); };
    for (WindowFn fn :
         {WindowRectangular, WindowHann, WindowHamming, WindowBlackman, WindowBlackmanHarris,
          WindowBartlett, WindowWelch, static_cast<WindowFn>(kaiser)}) {
        for (int n : {0, -1, -1000}) {
            SCOPED_TRACE(n);
            std::vector<double> w(4, -7.0);
            fn(n, w.data());
            EXPECT_EQ(w, std::vector<double>(4, -7.0));
        }
    }
}

struct BesselCase {
    double x;
    double exact;  // I0(x)
};

TEST(BesselI0, MatchesTheFunctionToTheSeriesTolerance)
{
    // clang-format off
    const BesselCase cases[] = {
        {0.0, 1.0}, {1.0, 1.2660658777520082}, {-1.0, 1.2660658777520082},
        {5.0, 27.239871823604442}, {20.0, 43558282.559553535},
    };
    // clang-format on
    for (const BesselCase& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(BesselI0(c.x) / c.exact, 1.0, 1e-6);
        EXPECT_LE(BesselI0(c.x), c.exact);  // a truncated series of positive terms
    }
}

}  // namespace
