// tests/filters/framework/ParamRangeTest.cpp — the tests of ParamRange.
#include "filters/framework/ParamRange.h"

#include <gtest/gtest.h>

namespace {

struct ClampCase {
    ParamRange range;
    int value;
    int clamped;
    bool inside;
};

// clang-format off
constexpr ClampCase kCases[] = {
    {{0, 100, 50},    -1,    0, false},
    {{0, 100, 50},     0,    0, true},
    {{0, 100, 50},    37,   37, true},
    {{0, 100, 50},   100,  100, true},
    {{0, 100, 50},   200,  100, false},
    {{200, 50000, 600}, 199, 200, false},  // lower end above zero
    {{0, 0, 5},        5,    0, false},    // a stored-only value: the range is a single point
    {{10, 100, 5000}, 5000, 100, false},   // a first-run value outside the window's range
};
// clang-format on

}  // namespace

TEST(ParamRange, ClampsToBothEndsAndKeepsValuesInside)
{
    for (const ClampCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.range.min << ".." << c.range.max << " " << c.value);
        EXPECT_EQ(c.range.Clamp(c.value), c.clamped);
        EXPECT_EQ(c.range.Contains(c.value), c.inside);
    }
}

TEST(ParamRange, IsUsableInConstantTables)
{
    static constexpr ParamRange kTable[] = {{1, 9, 3}, {0, 1, 0}};
    static_assert(kTable[0].Clamp(12) == 9 && kTable[1].Clamp(-3) == 0);
    EXPECT_EQ(kTable[0].def, 3);
}
