// tests/platform/SettingFormsTest.cpp — settings whose held value has a form of its own: a short
// text cut as it is made, a real number stored in hundredths; and a setting forgotten.
#include "platform/profile/HundredthsKey.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Setting.h"
#include "platform/profile/ShortText.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

Setting<ShortTextKey<4>> g_pattern{{"FormsTest", "Pattern", "3210"}, {SettingStore::kAtExit}};
Setting<HundredthsKey> g_gap{{"FormsTest", "Gap", 200, setting_rules::InRange<0, 2000>},
                             {SettingStore::kAtExit}};
Setting<BoolKey> g_kept{{"FormsTest", "Kept", true},
                        {.store = SettingStore::kAtExit, .keepsCurrent = true}};

void UseFreshSettings(const QString& name)
{
    SetProfileFolder(TestFolder() + "/forms-" + name);
    LoadAllSettings();
}

}  // namespace

TEST(ShortText, IsCutToItsLengthAtItsFirstNullAndNeverInsideAPair)
{
    const QString note = QString::fromUcs4(U"\U0001F3B5");
    struct Case {
        const char* name;
        QString text, expected;
    };
    const Case cases[] = {
        {"exact", "0123", "0123"},
        {"overlong", "0123456789", "0123"},
        {"short", "01", "01"},
        {"empty", "", ""},
        {"pair at the cut", "012" + note, "012"},
        {"pair inside", "0" + note + "9", "0" + note + "9"},
        {"null ends it", QString("01") + QChar() + "23", "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortText<4>(c.text).Text(), c.expected);
    }
}

// What a writer gives is held cut, so that a reader in the session sees what the exit stores.
TEST(ShortTextKey, AWrittenTextIsHeldAndStoredCut)
{
    UseFreshSettings("pattern");
    EXPECT_EQ(g_pattern.Read().Text(), "3210");
    g_pattern.Write(QStringLiteral("101010"));
    EXPECT_EQ(g_pattern.Read().Text(), "1010");
    EXPECT_EQ(GetProfileString("FormsTest", "Pattern", "<none>"), "<none>");
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileString("FormsTest", "Pattern"), "1010");

    WriteProfileString("FormsTest", "Pattern", "0123456");
    LoadAllSettings();
    EXPECT_EQ(g_pattern.Read().Text(), "0123");
}

// Every gap the file can hold reads as seconds that write back as the same hundredths.
TEST(HundredthsKey, EveryStoredValueIsWrittenBackEqual)
{
    for (int hundredths = -2000; hundredths <= 2000; ++hundredths)
        ASSERT_EQ(HundredthsKey::ToHundredths(hundredths / 100.0), hundredths) << hundredths;
    struct Case {
        double value;
        int hundredths;
    };
    const Case cases[] = {{1.239, 123}, {0.999999, 99}, {-1.239, -123}, {0.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(HundredthsKey::ToHundredths(c.value), c.hundredths);
}

// A value typed with more places is held as typed for the session and stored truncated.
TEST(HundredthsKey, AValueIsHeldAsWrittenAndStoredInHundredths)
{
    UseFreshSettings("gap");
    EXPECT_DOUBLE_EQ(g_gap.Read(), 2.0);
    g_gap.Write(1.239);
    EXPECT_DOUBLE_EQ(g_gap.Read(), 1.239);
    SaveSettingsAtExit();
    EXPECT_EQ(GetProfileString("FormsTest", "Gap"), "123");
    LoadAllSettings();
    EXPECT_DOUBLE_EQ(g_gap.Read(), 1.23);
    WriteProfileString("FormsTest", "Gap", "2001");  // outside the rule: the default
    LoadAllSettings();                               // at the next start
    EXPECT_DOUBLE_EQ(g_gap.Read(), 2.0);
}

// A setting that keeps its value when the file has none keeps it only while the program runs.
TEST(Setting, AForgottenSettingReadsTheDefaultAgain)
{
    UseFreshSettings("forget");
    g_kept.Write(false);
    LoadAllSettings();
    EXPECT_FALSE(g_kept.Read()) << "a missing value keeps the value held";
    g_pattern.Write(QStringLiteral("0000"));
    ForgetAllSettings();
    EXPECT_TRUE(g_kept.Read());
    EXPECT_EQ(g_pattern.Read().Text(), "3210");
    EXPECT_EQ(GetProfileString("FormsTest", "Pattern", "<none>"), "<none>");
}
