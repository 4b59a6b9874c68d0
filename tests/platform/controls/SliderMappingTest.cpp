// tests/platform/controls/SliderMappingTest.cpp — the tests of SliderMapping.
#include "platform/controls/SliderMapping.h"

#include <gtest/gtest.h>

// clang-format off
struct MapCase { const char* name; int min, max; bool log; int value, position; };
// Positions run against values: (max - value) * 10000 / (max - min), so 2500 in 0..10000 lands on
// 7500. The logarithmic rows do the same with logarithms: 10 in 1..1000 is two of three decades
// below the top, 6666.67, cut to 6666. An empty range has no span to divide by and yields position
// 0.
const MapCase kToPosition[] = {
    {"maximum at position 0",      0, 10000, false, 10000,     0},
    {"minimum at position 10000",  0, 10000, false,     0, 10000},
    {"quarter",                    0, 10000, false,  2500,  7500},
    {"symmetric middle",      -10000, 10000, false,     0,  5000},
    {"wide negative range",   -10000,  2000, false, -10000, 10000},
    {"log top",                    1,  1000,  true,  1000,     0},
    {"log bottom",                 1,  1000,  true,     1, 10000},
    {"log decade truncates",       1,  1000,  true,    10,  6666},
    {"log min 0 counts as 1",      0,  1000,  true,     1, 10000},
    {"log value 0 counts as 1",    1,  1000,  true,     0, 10000},
    {"empty range",                5,     5, false,     5,     0},
};
// The way back truncates towards zero: 0..3 at 5000 is 1.5 and gives 1, -3..0 gives -1.5 and so
// -1. Position 6667 on the logarithmic scale falls just under 10 and gives 9, so a round trip may
// lose one.
const MapCase kToValue[] = {
    {"linear",                     0, 10000, false,  2500,  7500},
    {"inverse truncates",          0,     3, false,     1,  5000},
    {"negative truncates to zero", -3,    0, false,    -1,  5000},
    {"log inverse truncates",      1,  1000,  true,     9,  6667},
    {"empty range gives max",      5,     5, false,     5,  1234},
};
// clang-format on

TEST(SliderMapping, ValueToPosition)
{
    for (const MapCase& c : kToPosition) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValueToPosition(BuildSliderMapping(c.min, c.max, c.log), c.value), c.position);
    }
}

TEST(SliderMapping, PositionToValue)
{
    for (const MapCase& c : kToValue) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PositionToValue(BuildSliderMapping(c.min, c.max, c.log), c.position), c.value);
    }
}

// Zero has no logarithm, so a lower bound of 0 is replaced by 1 when the mapping is built, and the
// stored bound shows it.
TEST(SliderMapping, LogarithmicZeroBoundStaysOne)
{
    const SliderMapping m = BuildSliderMapping(0, 100, true);
    EXPECT_EQ(m.min, 1);
    EXPECT_EQ(m.max, 100);
}

TEST(SliderMapping, EveryPositionMapsBackIntoTheRange)
{
    const SliderMapping m = BuildSliderMapping(-1234, 5678, false);
    // Samples the positions in steps of 7. ASSERT ends the test at the first value out of range,
    // and the streamed position tells where it was.
    for (int p = 0; p <= kSliderPositions; p += 7) {
        const int v = PositionToValue(m, p);
        ASSERT_GE(v, -1234) << p;
        ASSERT_LE(v, 5678) << p;
    }
}

// The two clamps differ in their arguments: the numeric edit's takes a sign and accepts bounds
// given in reverse order, the slider edit's takes a plain minimum and maximum.
TEST(SliderMapping, Clamping)
{
    // clang-format off
    struct Case { const char* name; int value, min, max, sign, expected; };
    // With bounds 1200 and -1200 and sign -1 the permitted interval is still -1200..1200. The last
    // row guards the arithmetic: INT_MIN times -1 does not fit in an int.
    const Case cases[] = {
        {"inside",                   5,     0,   10,  1,     5},
        {"below",                   -1,     0,   10,  1,     0},
        {"above",                   11,     0,   10,  1,    10},
        {"reversed, sign -1, inside", -700, 1200, -1200, -1, -700},
        {"reversed, below interval", -1500, 1200, -1200, -1, -1200},
        {"reversed, above interval",  1500, 1200, -1200, -1,  1200},
        {"extreme int, sign -1",   INT_MIN, INT_MIN + 1, 0, -1, INT_MIN + 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClampNumEditValue(c.value, c.min, c.max, c.sign), c.expected);
    }
    EXPECT_EQ(ClampSliderEditValue(-5, 0, 10), 0);
    EXPECT_EQ(ClampSliderEditValue(50, 0, 10), 10);
}

TEST(SliderMapping, LineSteps)
{
    // clang-format off
    struct Case { int span, numEdit, sliderEdit; };
    // The two rules part just above 10000 and again at 20000, where the numeric edit steps by 2
    // and the slider edit by 3. A span of 0 still gives a step of 1, so a line scroll is never a
    // step of nothing.
    const Case cases[] = {{0, 1, 1}, {10000, 1, 1}, {10001, 1, 2}, {19999, 2, 2},
                          {20000, 2, 3}, {32767, 3, 4}};
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(NumEditLineStep(c.span), c.numEdit) << c.span;
        EXPECT_EQ(SliderEditLineStep(c.span), c.sliderEdit) << c.span;
    }
}
