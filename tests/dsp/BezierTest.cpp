// tests/dsp/BezierTest.cpp — cubic curve evaluators: the de-clipper's table segment and the sampled
// Bezier polylines.
#include "dsp/Bezier.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kGuard = -99999;

// A table addressed from x1 to x2 (x2 = 0 at `zero`), with guard cells on both sides.
struct Table {
    explicit Table(int x1) : cells(-x1 + 1 + 2 * kMargin, kGuard), zero(kMargin - x1) {}
    int* At0() { return cells.data() + zero; }
    int operator[](int x) const { return cells[zero + x]; }
    static constexpr int kMargin = 4;
    std::vector<int> cells;
    int zero;
};

TEST(BezierToTable, EqualEndsWriteOnlyTheFirstEnd)
{
    Table t(-3);
    EXPECT_EQ(BezierToTable(-9, 5, 0, 700, 0, 1234, 9, 5, t.At0(), 3), 1);
    for (int x = -3 - Table::kMargin; x <= Table::kMargin; ++x)
        EXPECT_EQ(t[x], x == 0 ? 1234 : kGuard) << "x=" << x;
}

TEST(BezierToTable, StraightLineDataStaysOnTheLine)
{
    // Every point on y = 100 x: each written value lies within the unit cell of its index.
    const int x1 = -12;
    Table t(x1);
    BezierToTable(x1 - 12, 100 * (x1 - 12), x1, 100 * x1, 0, 0, 12, 1200, t.At0(), 3);
    for (int x = x1 - Table::kMargin; x <= Table::kMargin; ++x) {
        if (x < x1 || x > 0) {
            EXPECT_EQ(t[x], kGuard) << "outside the segment, x=" << x;
            continue;
        }
        if (x == x1) continue;  // t stops short of 1, so the far end may stay untouched
        ASSERT_NE(t[x], kGuard) << "gap at x=" << x;
        EXPECT_GT(t[x], 100 * x - 100) << "x=" << x;
        EXPECT_LE(t[x], 100 * x) << "x=" << x;
    }
    EXPECT_EQ(t[0], 0);
}

TEST(BezierToTable, ClippedRunIsBridgedAboveTheClipLevel)
{
    // Rising into a clip at 1000 on the left, falling out of it on the right; the segment from
    // x = 0 back to x = -20 bows above both ends, as the lost peak did.
    const int x1 = -20;
    Table t(x1);
    BezierToTable(x1 - 1, 900, x1, 1000, 0, 1000, 1, 900, t.At0(), 3);
    EXPECT_EQ(t[0], 1000);
    for (int x = x1 + 1; x < 0; ++x) EXPECT_GT(t[x], 1000) << "x=" << x;
    // Mid-way (t = 1/2, x = -10): 1000 + 3/8 (1000 - 900) + 3/8 (1000 - 900).
    EXPECT_EQ(t[-10], 1075);
    EXPECT_EQ(t[x1 - 1], kGuard);
    EXPECT_EQ(t[1], kGuard);
}

struct PolylineCase {
    const char* name;
    double p[8];   // P0 ... P3, x then y
    int capacity;  // *count on entry
    double spacing;
    int count;             // *count on return
    double firstX, stepX;  // xs[i] = firstX + i stepX (straight, evenly parametrised lines)
};

// Control points on a line at thirds make x(t) linear in t.
// clang-format off
const PolylineCase kPolylines[] = {
    {"spacing 10 still steps 2.5", {0, 0, 100.0/3, 0, 200.0/3, 0, 100, 0}, 200, 10.0, 40, 0, 2.5},
    {"spacing 1 steps 2.5",        {0, 0, 100.0/3, 0, 200.0/3, 0, 100, 0}, 200,  1.0, 40, 0, 2.5},
    {"zero spacing divides by count", {0, 0, 100.0/3, 0, 200.0/3, 0, 100, 0}, 8, 0.0, 8, 0, 12.5},
    {"short chord gives the end",  {0, 0, 0.5, 0, 1, 0, 2, 0},             200,  1.0,  1, 2, 0},
    {"no chord gives the end",     {5, 5, 9, 9, 1, 1, 5, 5},               200,  1.0,  1, 5, 0},
    {"capacity spreads the samples", {-1000, 0, -1000.0/3, 0, 1000.0/3, 0, 1000, 0}, 200, 2.5,
                                                                        200, -1000, 10},
};
// clang-format on

TEST(BezierPolylineDouble, SamplesFromTheFirstPoint)
{
    for (const PolylineCase& c : kPolylines) {
        SCOPED_TRACE(c.name);
        std::vector<double> xs(c.capacity + 1, kGuard), ys(c.capacity + 1, kGuard);
        int count = c.capacity;
        const double* p = c.p;
        EXPECT_EQ(BezierPolylineDouble(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], xs.data(),
                                       ys.data(), &count, c.spacing),
                  1);
        ASSERT_EQ(count, c.count);
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(xs[i], c.firstX + i * c.stepX, 1e-9) << "i=" << i;
            EXPECT_NEAR(ys[i], p[1], 1e-9) << "i=" << i;
        }
        EXPECT_EQ(xs[count], kGuard);
    }
}

TEST(BezierPolylineDouble, FollowsTheCurveBetweenItsEnds)
{
    // Handles pulled up: the curve's mid point is P0/8 + 3 P1/8 + 3 P2/8 + P3/8.
    std::vector<double> xs(100), ys(100);
    int count = 100;
    BezierPolylineDouble(0, 0, 0, 80, 100, 80, 100, 0, xs.data(), ys.data(), &count, 1.0);
    ASSERT_EQ(count, 40);
    EXPECT_DOUBLE_EQ(xs[0], 0.0);
    EXPECT_DOUBLE_EQ(ys[0], 0.0);
    EXPECT_NEAR(xs[20], 50.0, 1e-9);
    EXPECT_NEAR(ys[20], 60.0, 1e-9);
}

TEST(BezierPolyline, TruncatesTowardZero)
{
    std::vector<int> xs(8, kGuard), ys(8, kGuard);
    int count = 8;
    BezierPolyline(-10, -3.5, -20.0 / 3, -3.5, -10.0 / 3, -3.5, 0, -3.5, xs.data(), ys.data(),
                   &count, 1.0);
    ASSERT_EQ(count, 4);
    const int expectedX[] = {-10, -7, -5, -2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(xs[i], expectedX[i]) << "i=" << i;
        EXPECT_EQ(ys[i], -3) << "i=" << i;
    }
    EXPECT_EQ(xs[4], kGuard);
}

TEST(BezierPolyline, NoCapacityWritesNothing)
{
    int x = kGuard, y = kGuard;
    int count = 0;
    EXPECT_EQ(BezierPolyline(0, 0, 1, 1, 2, 2, 30, 30, &x, &y, &count, 1.0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(x, kGuard);
}

}  // namespace
