// tests/dsp/NumericsTest.cpp — the numerical routines against known solutions: Burg on an
// autoregressive process and on a pure tone, the spline on hand-solved and exactly reproducible
// data, Gauss-Jordan and the least-squares fit on exact systems.
#include "dsp/CubicSpline.h"
#include "dsp/LeastSquares.h"
#include "dsp/LinearPrediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

TEST(LinearPrediction, BurgRecoversTheCoefficientsOfAnAutoregressiveProcess)
{
    // A fixed seed repeats the same noise on each run. With 20000 samples the standard error of a
    // coefficient is about sqrt((1 - 0.8^2) / 20000) = 0.004, so 0.02 leaves several of them.
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> x(20000, 0.0);
    for (size_t t = 2; t < x.size(); ++t) x[t] = 1.6 * x[t - 1] - 0.8 * x[t - 2] + noise(gen);
    double coef[2] = {}, meanSquare = 0.0;
    ASSERT_TRUE(BurgCoefficients(x.data(), int(x.size()), 2, meanSquare, coef));
    // The coefficients come back with the sign of the prediction, x[t] = coef[0] x[t - 1] +
    // coef[1] x[t - 2], the way the series was generated.
    EXPECT_NEAR(coef[0], 1.6, 0.02);
    EXPECT_NEAR(coef[1], -0.8, 0.02);
    EXPECT_NEAR(meanSquare, 1.0, 0.05);  // the innovation's variance
}

TEST(LinearPrediction, AToneIsContinuedExactly)
{
    const double w = 2 * std::numbers::pi * 0.013;
    std::vector<double> x(400);
    for (size_t t = 0; t < x.size(); ++t) x[t] = std::sin(w * double(t) + 0.3);
    double coef[2] = {}, meanSquare = 0.0;
    ASSERT_TRUE(BurgCoefficients(x.data(), int(x.size()), 2, meanSquare, coef));
    // A sine obeys x[t] = 2 cos(w) x[t - 1] - x[t - 2], so two coefficients describe it
    // completely.
    EXPECT_NEAR(coef[0], 2 * std::cos(w), 1e-3);
    EXPECT_NEAR(coef[1], -1.0, 1e-3);
    std::vector<double> future(100);
    // From the third value on, the prediction can rest only on earlier predictions, so small
    // coefficient errors build up. That is why 0.05 is allowed over these 100 samples, more than
    // one period of 77.
    PredictSeries(x.data(), int(x.size()), coef, 2, future.data(), int(future.size()));
    for (size_t j = 0; j < future.size(); ++j)
        EXPECT_NEAR(future[j], std::sin(w * double(x.size() + j) + 0.3), 0.05) << j;
}

TEST(LinearPrediction, RefusesAnOrderTheSeriesCannotCarryAndSurvivesSilence)
{
    std::vector<double> x(8, 0.0);
    // The 9s reveal whether the refused call touched the output.
    double coef[8] = {9, 9, 9, 9, 9, 9, 9, 9}, meanSquare = 0.0;
    EXPECT_FALSE(BurgCoefficients(x.data(), 8, 8, meanSquare, coef));
    EXPECT_EQ(coef[0], 9.0);
    ASSERT_TRUE(BurgCoefficients(x.data(), 8, 4, meanSquare, coef));
    // Silence has no energy to divide by; the coefficients must come out as zeros, not as 0 / 0.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(coef[k], 0.0);
    EXPECT_EQ(meanSquare, 0.0);
}

TEST(CubicSpline, NaturalSplineMatchesTheHandSolution)
{
    // Through (0,0), (1,1), (2,0): the middle second derivative is -3, so s(0.5) = 0.6875.
    const double xs[3] = {0, 1, 2}, ys[3] = {0, 1, 0};
    CCubicSpline spline;
    ASSERT_TRUE(spline.Fit(xs, ys, 3));
    double y = 0.0;
    ASSERT_TRUE(spline.Evaluate(0.5, y));
    // The chord gives 0.5 and the curvature adds (0.125 - 0.5) * -3 / 6 = 0.1875.
    EXPECT_NEAR(y, 0.6875, 1e-12);
    ASSERT_TRUE(spline.Evaluate(1.5, y));
    EXPECT_NEAR(y, 0.6875, 1e-12);
    ASSERT_TRUE(spline.Evaluate(1.0, y));
    EXPECT_NEAR(y, 1.0, 1e-12);
}

TEST(CubicSpline, EndSlopesReproduceACubic)
{
    auto f = [](double x) { return x * x * x - 2 * x; };
    auto df = [](double x) { return 3 * x * x - 2; };
    const double xs[5] = {-2, -0.5, 1, 1.5, 3};
    double ys[5];
    for (int i = 0; i < 5; ++i) ys[i] = f(xs[i]);
    CCubicSpline spline;
    // The true end slopes, 10 and 25, are needed: natural ends would force the second derivative
    // to 0, while this cubic has 6x = -12 at x = -2.
    ASSERT_TRUE(spline.Fit(xs, ys, 5, df(-2), df(3)));
    for (double x = -2; x <= 3; x += 0.25) {
        double y = 0.0;
        ASSERT_TRUE(spline.Evaluate(x, y));
        EXPECT_NEAR(y, f(x), 1e-9) << x;
    }
}

TEST(CubicSpline, RefusesKnotsThatDoNotIncrease)
{
    const double xs[3] = {0, 1, 1}, ys[3] = {0, 1, 2};
    CCubicSpline spline;
    EXPECT_FALSE(spline.Fit(xs, ys, 3));
    double y = 0.0;
    // A failed Fit must leave nothing that Evaluate would accept.
    EXPECT_FALSE(spline.Evaluate(0.5, y));
    EXPECT_FALSE(spline.Fit(xs, ys, 1));
}

TEST(GaussJordan, SolvesAndInverts)
{
    std::vector<double> a = {2, 1, -1, -3, -1, 2, -2, 1, 2};
    std::vector<double> b = {8, -11, -3};
    // The call replaces a by its inverse and b by the solution, so the product below needs this
    // copy. Both are stored row by row.
    const std::vector<double> original = a;
    ASSERT_TRUE(GaussJordan(a, 3, b, 1));
    EXPECT_NEAR(b[0], 2.0, 1e-12);
    EXPECT_NEAR(b[1], 3.0, 1e-12);
    EXPECT_NEAR(b[2], -1.0, 1e-12);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += original[size_t(r * 3 + k)] * a[size_t(k * 3 + c)];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
}

TEST(GaussJordan, ReportsASingularMatrix)
{
    // The second row is twice the first. The right-hand side agrees with that, so solutions exist,
    // but not a single one, and the call must still refuse.
    std::vector<double> a = {1, 2, 2, 4};
    std::vector<double> b = {1, 2};
    EXPECT_FALSE(GaussJordan(a, 2, b, 1));
}

TEST(LinearLeastSquares, FitsExactDataExactlyAndWeighsBySigma)
{
    // Fills p with 1, x, x^2 and so on, k terms in all, so coef[i] belongs to the power i.
    auto basis = [](double x, double* p, int k) {
        double v = 1.0;
        for (int i = 0; i < k; ++i, v *= x) p[i] = v;
    };
    std::vector<double> xs, ys, sig;
    for (int i = 0; i < 12; ++i) {
        xs.push_back(i * 0.5 - 2);
        ys.push_back(1.5 - 2 * xs.back() + 0.25 * xs.back() * xs.back());
        sig.push_back(1.0);
    }
    double coef[3] = {}, chi = -1.0;
    ASSERT_TRUE(LinearLeastSquares(xs.data(), ys.data(), sig.data(), 12, basis, 3, coef, &chi));
    EXPECT_NEAR(coef[0], 1.5, 1e-10);
    EXPECT_NEAR(coef[1], -2.0, 1e-10);
    EXPECT_NEAR(coef[2], 0.25, 1e-10);
    EXPECT_NEAR(chi, 0.0, 1e-15);

    // A straight line through two points, one of them far more certain: the line passes
    // through the certain point's neighbourhood.
    const double lx[3] = {0, 1, 2}, ly[3] = {0, 1, 4}, ls[3] = {1, 1, 1e-3};
    // A sigma of 1e-3 weighs the last point a million times more than the others. The fit is
    // pinned near 4 at x = 2, with coefficients near -0.4 and 2.2; equal weights would give 3.67
    // there.
    ASSERT_TRUE(LinearLeastSquares(lx, ly, ls, 3, basis, 2, coef));
    EXPECT_NEAR(coef[0] + 2 * coef[1], 4.0, 1e-4);
    EXPECT_FALSE(LinearLeastSquares(lx, ly, ls, 3, basis, 4, coef));  // fewer points than terms
}

}  // namespace
