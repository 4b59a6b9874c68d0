// tests/platform/TypedNumberTest.cpp — numbers as typed into fields: ',' and '.' as the point.
#include "platform/text/TypedNumber.h"

#include <gtest/gtest.h>

// Checks the reading of typed numbers, where a comma and a dot both count as the decimal point,
// and the rewriting of such points to the one asked for.
TEST(TypedNumber, ACommaOrADotIsTheDecimalPoint)
{
    // clang-format off
    struct Case { const char* text; bool ok; double value; };
    // Neither mark groups thousands: "1,000" is 1, and "1.000,5" fails for having two points.
    // Failed input reads as 0.
    const Case cases[] = {
        {"1,5", true, 1.5},     {"1.5", true, 1.5},     {"-0,25", true, -0.25},
        {" 2,75 ", true, 2.75}, {",5", true, 0.5},      {"5,", true, 5},
        {"1,5e2", true, 150},   {"12", true, 12},       {"1,000", true, 1},
        {"1,5,", false, 0},     {"1.000,5", false, 0},  {"1,5 dB", false, 0},
        {"", false, 0},         {"abc", false, 0},      {"1 5", false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag starts as the opposite of the expected answer, so a call that leaves it unset
        // fails.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(ReadTypedNumber(QString::fromUtf8(c.text), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(TypedNumber, WithDecimalPointWritesEveryPointAsTheOneAsked)
{
    EXPECT_EQ(WithDecimalPoint(QStringLiteral("1,5")), QStringLiteral("1.5"));
    // Without a second argument the point written is '.'.
    EXPECT_EQ(WithDecimalPoint(QStringLiteral("-1.5"), u','), QStringLiteral("-1,5"));
    EXPECT_EQ(WithDecimalPoint(QStringLiteral("a,b.c")), QStringLiteral("a.b.c"));
    EXPECT_TRUE(IsTypedDecimalPoint(u','));
    EXPECT_TRUE(IsTypedDecimalPoint(u'.'));
    EXPECT_FALSE(IsTypedDecimalPoint(u'\''));
}
