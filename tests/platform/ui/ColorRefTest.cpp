// tests/platform/ui/ColorRefTest.cpp — the tests of ColorRef.
#include "platform/ui/ColorRef.h"

#include <gtest/gtest.h>

namespace {

// One colour in both forms. The number holds blue, green, red from high to low byte: 0xA54F03 is
// red 03, green 4F, blue A5.
struct ColorCase {
    quint32 ref;
    QColor color;
};

// clang-format off
const ColorCase kCases[] = {
    {0x000000, QColor(0x00, 0x00, 0x00)},
    {0x0000FF, QColor(0xFF, 0x00, 0x00)},  // red in the low byte
    {0x00FF00, QColor(0x00, 0xFF, 0x00)},
    {0xFF0000, QColor(0x00, 0x00, 0xFF)},  // blue in the third
    {0xA54F03, QColor(0x03, 0x4F, 0xA5)},
    {0xD0FFFF, QColor(0xFF, 0xFF, 0xD0)},
};
// clang-format on

}  // namespace

TEST(ColorRef, ReadsRedFromTheLowByteAndWritesItBack)
{
    for (const ColorCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.ref);
        EXPECT_EQ(ColorFromRef(c.ref), c.color);
        EXPECT_EQ(RefFromColor(c.color), c.ref);
    }
}

TEST(ColorRef, PutsRedInTheLowByte)
{
    EXPECT_EQ(RefFromRgb(0xFF, 0xFF, 0xD0), 0xD0FFFFu);
    EXPECT_EQ(RefFromRgb(0x56, 0x34, 0x12), 0x123456u);
    // Checked while compiling, so RefFromRgb must stay constexpr.
    static_assert(RefFromRgb(0, 0, 0x80) == 0x800000u);
}

TEST(ColorRef, IgnoresTheTopByte)
{
    // Dropping the top byte leaves 0x0000FF, pure red. The colour is opaque; the top byte is not
    // meant as alpha.
    EXPECT_EQ(ColorFromRef(0xFF0000FFu), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(ColorFromRef(0xFF0000FFu).alpha(), 255);
}
