// tests/platform/LeadingNumberTest.cpp — the tests of LeadingNumber.
#include "platform/text/LeadingNumber.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

using Blanks = NumberRules::Blanks;
using OutOfRange = NumberRules::OutOfRange;

// Runs the leading-number readers over two tables of rules, text and expected value. Each row is
// read twice, as bytes and as a QStringView of the same text, so both overloads must agree. Rows
// with empty braces take the default rules: C blanks and a sign are accepted, integers out of
// range stop at the limits of int, and reals out of range give 0. Rows built by this helper name
// what they do differently. The last two tests cover what the tables leave out: where an integer
// ends, whether one was found, and digits or blanks outside ASCII.
NumberRules Rules(Blanks blanks, bool sign = true, OutOfRange outOfRange = OutOfRange::Zero,
                  bool nonFinite = false)
{
    // The braces fill NumberRules by position, so the arguments must follow the order of its
    // members; the two bool arguments could be swapped without a compile error.
    return NumberRules{blanks, sign, outOfRange, nonFinite};
}

// A value of 0 can mean a zero that was read or no number at all, so a row cannot tell the two
// apart; only the found flag of ReadLeadingInteger does.
struct IntCase {
    const char* name;
    NumberRules rules;
    std::string text;
    int value;
};

// clang-format off
const IntCase kIntCases[] = {
    // as the C library's atoi reads: blanks, a sign, digits
    {"digits",             {}, "42",                     42},
    {"blanks and sign",    {}, " \t\n-7x",               -7},
    {"plus",               {}, "+5",                     5},
    {"plus before minus",  {}, "+-5",                    0},
    {"two pluses",         {}, "++5",                    0},
    {"sign alone",         {}, "-",                      0},
    {"no number",          {}, "abc",                    0},
    {"empty",              {}, "",                       0},
    {"stops at a point",   {}, "12.9",                   12},
    {"no hexadecimal",     {}, "0x10",                   0},
    {"above int",          {}, "3000000000",             INT_MAX},
    {"below int",          {}, "-3000000000",            INT_MIN},
    {"beyond int64",       {}, "99999999999999999999",   INT_MAX},
    {"beyond int64 below", {}, "-99999999999999999999",  INT_MIN},
    // a list text: the number must come first
    {"no blanks: blank",   Rules(Blanks::None),          " 5",         0},
    {"no blanks: text",    Rules(Blanks::None),          "16 Bits",    16},
    // sscanf's "%d" as the window placement reads it: spaces and tabs only
    {"spaces and tabs",    Rules(Blanks::SpacesAndTabs), "\t 5",       5},
    {"not a newline",      Rules(Blanks::SpacesAndTabs), "\n5",        0},
    // digits only (bit rates, kernel releases)
    {"unsigned: minus",    Rules(Blanks::None, false),   "-5",         0},
    {"unsigned: plus",     Rules(Blanks::None, false),   "+5",         0},
    {"unsigned: list",     Rules(Blanks::None, false),   "9 - Lowest", 9},
};

struct RealCase {
    const char* name;
    NumberRules rules;
    std::string text;
    double value;
};

// The results are compared exactly, so finite rows keep to values a double holds without rounding,
// such as 150, -0.25 and 0.5. In "1e+" the exponent has no digits, so reading ends after the 1.
const RealCase kRealCases[] = {
    {"fraction and exponent", {}, "1.5e2x",  150.0},
    {"blank, sign, point",    {}, " -.25",   -0.25},
    {"plus and point",        {}, "+.5",     0.5},
    {"exponent without digits", {}, "1e+",   1.0},
    {"lone point",            {}, ".",       0.0},
    {"comma ends",            {}, "12,5",    12.0},
    {"no hexadecimal",        {}, "0x10",    0.0},
    {"inf is no number",      {}, "inf",     0.0},
    {"nan is no number",      {}, "-nan",    0.0},
    {"too large reads 0",     {}, "1e999",   0.0},
    {"too small reads 0",     {}, "1e-999",  0.0},
    // a typed number: too large is infinite, and the caller clamps
    {"too large",  Rules(Blanks::CSpaces, true, OutOfRange::Infinity), "1e999",  HUGE_VAL},
    {"too large negative", Rules(Blanks::CSpaces, true, OutOfRange::Infinity), "-1E999", -HUGE_VAL},
    {"too small",  Rules(Blanks::CSpaces, true, OutOfRange::Infinity), "1e-999", 0.0},
    // strtod's reading of comma lists: "inf" is a number
    {"inf",        Rules(Blanks::CSpaces, true, OutOfRange::Zero, true), " inf",  HUGE_VAL},
    {"minus inf",  Rules(Blanks::CSpaces, true, OutOfRange::Zero, true), "-inf", -HUGE_VAL},
};
// clang-format on

}  // namespace

TEST(LeadingNumber, IntegersFollowEachReadersRules)
{
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.name);
        // 3000000000 is past int but fits 64 bits, while twenty nines fit neither; both must end
        // at INT_MAX, so no step on the way may wrap around.
        EXPECT_EQ(LeadingInt(std::string_view(c.text), c.rules), c.value);
        // The temporary QString lives until the end of this full expression, so the view stays
        // valid during the call; a view stored in a variable first would dangle.
        EXPECT_EQ(LeadingInt(QStringView(QString::fromStdString(c.text)), c.rules), c.value);
    }
}

TEST(LeadingNumber, RealsFollowEachReadersRules)
{
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadingReal(std::string_view(c.text), c.rules), c.value);
        EXPECT_EQ(LeadingReal(QStringView(QString::fromStdString(c.text)), c.rules), c.value);
    }
    // NaN is unequal to itself, so EXPECT_EQ in the table loop could never accept it; it gets its
    // own check through isnan.
    NumberRules strtod;
    strtod.nonFinite = true;
    EXPECT_TRUE(std::isnan(LeadingReal(std::string_view("nan"), strtod)));
}

TEST(LeadingNumber, TellsWhereTheIntegerEndsAndWhetherThereWasOne)
{
    const LeadingInteger field = ReadLeadingInteger(" 12,3");
    EXPECT_TRUE(field.found);
    EXPECT_EQ(field.value, 12);
    EXPECT_EQ(field.length, 3u);  // the blank and two digits

    // Without a number nothing counts as consumed: the length is 0 and the value is 0, and found
    // is the field to test.
    const LeadingInteger none = ReadLeadingInteger("x12");
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.length, 0u);

    // The value stops at INT64_MAX, yet all 20 digits are counted, so a caller that goes on at
    // length lands on the '!' and not among leftover digits.
    const LeadingInteger huge = ReadLeadingInteger("99999999999999999999!");
    EXPECT_TRUE(huge.found);
    EXPECT_EQ(huge.value, INT64_MAX);
    EXPECT_EQ(huge.length, 20u);
}

TEST(LeadingNumber, DigitsOtherThanAsciiAreNoNumber)
{
    EXPECT_EQ(LeadingInt(QStringView(u"\u0661\u0662")), 0);  // Arabic-Indic one, two
    EXPECT_EQ(LeadingReal(QStringView(u"\u00A012")), 0.0);   // a no-break space is no blank
}
