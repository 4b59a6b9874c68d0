// tests/engine/TextHelpersTest.cpp — the tests of TextHelpers.
#include "engine/TextHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <clocale>
#include <cstdlib>
#include <string>

TEST(ParseIntList, OnlyValuesFollowedByACommaAreRead)
{
    int values[8] = {};
    EXPECT_EQ(ParseIntList("1,2,3", values, 8), 2);
    EXPECT_EQ(ParseIntList("1,2,3,", values, 8), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(ParseIntList("", values, 8), 0);
    EXPECT_EQ(ParseIntList("7", values, 8), 0);
}

TEST(ParseIntList, ReadsAsTheCLibraryDoes)
{
    int values[6] = {};
    ASSERT_EQ(ParseIntList(" -4,+5,12abc,abc,,99999999999,", values, 6), 6);
    EXPECT_EQ(values[0], -4);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 12);
    EXPECT_EQ(values[3], 0);
    EXPECT_EQ(values[4], 0);
    EXPECT_EQ(values[5], INT_MAX);  // out of range saturates
}

TEST(ParseIntList, MaximumCountIsRespected)
{
    int values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ParseIntList("1,2,3,4,5,", values, 2), 2);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], -1);
    EXPECT_EQ(ParseIntList("1,2,", values, 0), 0);
    EXPECT_EQ(values[0], 1);
}

TEST(ParseDoubleList, ReadsDecimalNumbers)
{
    double values[4] = {};
    ASSERT_EQ(ParseDoubleList("1.5,-0.25,3e2,x,", values, 4), 4);
    EXPECT_DOUBLE_EQ(values[0], 1.5);
    EXPECT_DOUBLE_EQ(values[1], -0.25);
    EXPECT_DOUBLE_EQ(values[2], 300.0);
    EXPECT_DOUBLE_EQ(values[3], 0.0);
}

namespace {

// Switches the C library's numbers to German (decimal comma) for one test: an installed
// German locale, else one compiled into the test folder. Restores the previous one after.
class GermanNumbers : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = std::setlocale(LC_NUMERIC, nullptr);
        m_savedQt = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (!UseGerman()) GTEST_SKIP() << "no German locale available (localedef failed)";
    }
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        unsetenv("LOCPATH");
        QLocale::setDefault(m_savedQt);
    }

private:
    static bool DecimalComma() { return std::localeconv()->decimal_point == std::string(","); }

    bool UseGerman()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name) && DecimalComma()) return true;
        }
        const QString folder = TestFolder() + "/locales";
        if (!QDir().mkpath(folder)) return false;
        const int made =
            QProcess::execute("localedef", {"-i", "de_DE", "-f", "ISO-8859-1", folder + "/de_DE"});
        if (made != 0) return false;
        setenv("LOCPATH", folder.toLocal8Bit().constData(), 1);
        return std::setlocale(LC_NUMERIC, "de_DE") && DecimalComma();
    }

    std::string m_saved;
    QLocale m_savedQt;
};

TEST_F(GermanNumbers, ListsAndRulerTextsStayInTheCLocale)
{
    double values[3] = {};
    // The comma separates values; "1,5" is two numbers whatever the locale.
    ASSERT_EQ(ParseDoubleList("1.5,2.25,1,5,", values, 3), 3);
    EXPECT_DOUBLE_EQ(values[0], 1.5);
    EXPECT_DOUBLE_EQ(values[1], 2.25);
    EXPECT_DOUBLE_EQ(values[2], 1.0);
    int ints[2] = {};
    ASSERT_EQ(ParseIntList("1.000,-2,", ints, 2), 2);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(FormatKiloValue(1500), "  1.50k");
    EXPECT_EQ(FormatKiloValue(2.5), "   2.5");
}

TEST(FormatKiloValue, TableOfValues)
{
    struct Case {
        double value;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {0,          "   0.0"},
        {-12.34,     " -12.3"},
        {99.94,      "  99.9"},
        {100,        "   100"},
        {999.6,      "  1000"},
        {1000,       "  1000"},
        {1500,       "  1.50k"},
        {9999,       " 10.00k"},
        {10000,      "  10.0k"},
        {99940,      "  99.9k"},
        {100000,     ""},
        {123456,     ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatKiloValue(c.value), QString(c.expected));
    }
}

TEST(RoundDownToStep, TruncatesTowardZero)
{
    EXPECT_DOUBLE_EQ(RoundDownToStep(-7.3, 0.5), -7.0);
    EXPECT_DOUBLE_EQ(RoundDownToStep(7.9, 0.5), 7.5);
    EXPECT_DOUBLE_EQ(RoundDownToStep(7.9, -2.0), 6.0);
    EXPECT_DOUBLE_EQ(RoundDownToStep(1e12 + 0.7, 1.0), 1e12);  // beyond the int range
    EXPECT_DOUBLE_EQ(RoundDownToStep(3.3, 0.0), 3.3);
}

TEST(ExpandTrackNameTemplate, ReplacesEveryPlaceHolderAndUpdatesTheRecord)
{
    TrackNaming naming{"<Track> <Title> - <Artist> (<Album>) <Track> <title>", 7, "Song", "Band",
                       "Disc"};
    const QString expected = "07 Song - Band (Disc) 07 <title>";
    EXPECT_EQ(ExpandTrackNameTemplate(naming), expected);
    EXPECT_EQ(naming.nameTemplate, expected);
    naming = {"<Track>", 123, {}, {}, {}};
    EXPECT_EQ(ExpandTrackNameTemplate(naming), "123");
}

}  // namespace
