// tests/platform/controls/NumTextTest.cpp — the tests of NumText.
#include "platform/controls/NumText.h"

#include <gtest/gtest.h>

// These table tests check the text functions behind the numeric edits, without a widget. Text goes
// one way through a lenient number reader and then through scaling, rounding and clamping to an
// integer; integers go back to text by divisor. The last test covers the filter that decides, from
// the text and the caret, whether a typed character may go in.
TEST(NumText, ReadLeadingNumber)
{
    // clang-format off
    struct Case { const char* text; double expected; };
    // Reading stops at the first character that cannot continue the number, and text without a
    // number reads as 0. An exponent without digits is ignored, so "1e+" is 1. Hexadecimal, "inf"
    // and "nan" are not recognised. A second separator ends the number: "1.5,3" is 1.5.
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3", -3}, {"+4", 4}, {"1e3", 1000}, {"2.5E-1", 0.25},
        {"7abc", 7}, {"abc", 0}, {"", 0}, {"-", 0}, {".", 0}, {".5", 0.5}, {"5.", 5},
        {"1e", 1}, {"1e+", 1}, {"0x10", 0}, {"inf", 0}, {"nan", 0}, {"12,5", 12.5},
        {"-0,25", -0.25}, {",5", 0.5}, {"1,5,", 1.5}, {"1,5e1", 15}, {"1.5,3", 1.5},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadLeadingNumber(c.text), c.expected) << c.text;
    // An exponent too large for a double must give a huge result, not 0, so that later clamping
    // ends at the right bound. One too small gives 0.
    EXPECT_GT(ReadLeadingNumber("1e999"), 1e300);
    EXPECT_EQ(ReadLeadingNumber("1e-999"), 0.0);
}

TEST(NumText, NumEditTextToValue)
{
    // clang-format off
    struct Case { const char* name; const char* text; int divisor, min, max, sign, expected; };
    // At divisor 1 the number is rounded to one decimal and the rest is cut off: 2.96 becomes 3.0
    // and then 3, 2.94 becomes 2.9 and then 2. Clamping comes last, so 10.96 ends at 10, and text
    // that reads as 0 becomes 3 in the range 3 to 5. The sign is -1 where min is larger than max,
    // which turns the comparisons round: -1500 is clamped to -1200.
    const Case cases[] = {
        {"one decimal rounds up",    "2.96",     1, -100, 100, 1,     3},
        {"one decimal rounds down",  "2.94",     1, -100, 100, 1,     2},
        {"negative fraction to 0",   "-0.4",     1, -10000, 10000, 1, 0},
        {"exponent",                 "1e3",      1, -10000, 10000, 1, 1000},
        {"divisor scales",           "12.50",  100, -10000, 2000, 1,  1250},
        {"clamped to max",           "99",     100, -10000, 2000, 1,  2000},
        {"clamped to min",           "-101",   100, -10000, 2000, 1, -10000},
        {"huge clamps, no overflow", "1e300",    1, 0, 10, 1,          10},
        {"not a number reads 0",     "abc",      1, -5, 5, 1,           0},
        {"not a number clamps",      "abc",      1, 3, 5, 1,            3},
        {"fraction past max",        "10.96",    1, 0, 10, 1,          10},
        {"reversed range, inside",   "-7",     100, 1200, -1200, -1,  -700},
        {"reversed range, below",    "-15",    100, 1200, -1200, -1, -1200},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumEditTextToValue(c.text, c.divisor, c.min, c.max, c.sign), c.expected);
    }
}

TEST(NumText, FormatsByDivisor)
{
    // clang-format off
    struct Case { int value, divisor; const char* numEdit; const char* sliderEdit; };
    // Divisors 0 and 1 give a plain integer. Otherwise the first format takes as many decimals as
    // the divisor has zeros, while the second keeps between two and three: 15 / 10 is 1.5 or 1.50,
    // and 12346 / 10000 is 1.2346 or 1.235. Six characters is a minimum width, so 1.23456 comes
    // out longer.
    const Case cases[] = {
        {1250,      100, " 12.50",   " 12.50"},
        {-5,          1, "-5",       "-5"},
        {7,           0, "7",        "7"},
        {15,         10, "   1.5",   "  1.50"},
        {1234,     1000, " 1.234",   " 1.234"},
        {12346,   10000, "1.2346",   " 1.235"},
        {123456, 100000, "1.23456",  " 1.235"},
        {-12,       100, " -0.12",   " -0.12"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumEditValue(c.value, c.divisor), c.numEdit) << c.value << "/" << c.divisor;
        EXPECT_EQ(FormatSliderEditValue(c.value, c.divisor), c.sliderEdit)
            << c.value << "/" << c.divisor;
    }
}

TEST(NumText, TypingFilter)
{
    using A = TypedCharAction;
    // The first flag says whether the character goes in. The second tells apart two kinds of
    // refusal, so the table checks which kind applies as well.
    const A insert{true, true}, dropThenMove{false, true}, dropOnly{false, false};
    // clang-format off
    struct Case { const char* name; char16_t ch; const char* text; int caret; A expected; };
    // The text is the field before the character goes in. The caret decides many cases: a point in
    // "1e2" is allowed at 1 but not at 3, behind the exponent. A minus needs the front of the text
    // or an e just before it. Point and comma count as the same separator, so either one blocks
    // the other.
    const Case cases[] = {
        {"digit",                      u'5', "12",    2, insert},
        {"backspace",                  u'\b', "12",   2, insert},
        {"minus at front of empty",    u'-', "",      0, insert},
        {"minus at front of number",   u'-', "12",    0, insert},
        {"second leading minus",       u'-', "-12",   0, dropThenMove},
        {"minus inside",               u'-', "12",    1, dropThenMove},
        {"minus after exponent",       u'-', "1e",    2, insert},
        {"minus after capital E",      u'-', "1E",    2, insert},
        {"e after digits",             u'e', "12",    2, insert},
        {"second e",                   u'E', "1e2",   3, dropOnly},
        {"e right behind leading -",   u'e', "-1",    1, dropOnly},
        {"e at front",                 u'e', "12",    0, dropThenMove},
        {"dot",                        u'.', "12",    2, insert},
        {"second dot",                 u'.', "1.2",   3, dropOnly},
        {"dot in exponent",            u'.', "1e2",   3, dropOnly},
        {"dot before exponent",        u'.', "1e2",   1, insert},
        {"comma",                      u',', "12",    2, insert},
        {"comma at front",             u',', "5",     0, insert},
        {"comma after a dot",          u',', "1.2",   3, dropOnly},
        {"dot after a comma",          u'.', "1,2",   3, dropOnly},
        {"second comma",               u',', "1,5",   3, dropOnly},
        {"comma in exponent",          u',', "1e2",   3, dropOnly},
        {"letter",                     u'x', "12",    2, dropThenMove},
        {"paste shortcut (Ctrl+V)",    u'\x16', "12", 2, dropThenMove},
        {"copy shortcut (Ctrl+C)",     u'\x03', "12", 2, dropThenMove},
        {"non-ASCII digit",            u'\x0663', "1", 1, dropThenMove},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Control characters are refused here too, so an edit has to handle its shortcuts before
        // it asks this filter.
        EXPECT_EQ(FilterTypedChar(QChar(c.ch), QString::fromUtf8(c.text), c.caret), c.expected);
    }
}
