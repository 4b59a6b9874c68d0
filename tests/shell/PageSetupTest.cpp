// tests/shell/PageSetupTest.cpp — the page setup dialog: its checks, what OK stores (text "%g"
// margins, the title, the three flags as one integer) in the settings file and the settings object,
// and that Cancel and a refused value store nothing.
#include "shell/PageSetup.h"
#include "shell/WavorApp.h"

#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// Both margin limits are inclusive, so 0 and 100 pass while -0.1 and 100.5 fail. A comma counts as
// the decimal point: "0,5" is 0.5 and passes, "100,5" is 100.5 and is out of range, and "1,5," is
// refused because its second comma leaves no number. A title may have up to 80 characters.
TEST(PageSetup, ValidationTable)
{
    // clang-format off
    const struct { const char* name; const char* margin; int titleChars; bool ok; } cases[] = {
        {"margin 100",      "100",   10, true},
        {"margin 0",        "0",     10, true},
        {"margin 100.5",    "100.5", 10, false},
        {"margin -0.1",     "-0.1",  10, false},
        {"margin text",     "wide",  10, false},
        {"margin 0,5",      "0,5",   10, true},
        {"margin 100,5",    "100,5", 10, false},
        {"margin 1,5,",     "1,5,",  10, false},
        {"title 80 chars",  "0.5",   80, true},
        {"title 81 chars",  "0.5",   81, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A new value set for each row leaves the fields not set here at their defaults. Those
        // defaults must pass the checks themselves, or the rows marked true would fail.
        PageSetupValues v;
        v.bottom = c.margin;
        v.title = QString(c.titleChars, 'T');
        EXPECT_EQ(CPageSetup::Validate(v).isEmpty(), c.ok) << c.name;
    }
}

// A margin typed with a decimal comma is that number, stored as every number is, in the C locale.
TEST(PageSetup, ACommaTypedIsTheDecimalPointAndTheStoredMarginKeepsItsForm)
{
    CWavorApp app;
    CPageSetup dialog(app);
    dialog.findChild<QLineEdit*>("ctl1644")->setText("1,25");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The raw text shows the stored form and the typed read below shows the number; a stored
    // "1,25" would fail here.
    EXPECT_EQ(GetProfileString(kSectionWavor, "LeftMargin", ""), "1.25");
    EXPECT_DOUBLE_EQ(settings::kLeftMargin.Read(), 1.25);
}

TEST(PageSetup, OkStoresEveryValueAndCancelNothing)
{
    CWavorApp app;
    {
        CPageSetup cancelled(app);
        cancelled.findChild<QLineEdit*>("ctl1816")->setText("Never");
        cancelled.reject();
        // The fallback comes back only when the key is absent, so this must run before the
        // accepted dialog below stores a title.
        EXPECT_EQ(GetProfileString(kSectionWavor, "PageTitle", "unset"), "unset");
    }
    CPageSetup dialog(app);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ctl1644")->text(), "0.5");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("ctl1560")->isChecked());  // flags 7 by default
    // Clearing all three boxes takes the flags from 7 to 0, so the stored "0" can't be mistaken
    // for the default.
    for (const char* box : {"ctl1814", "ctl1815", "ctl1560"})
        dialog.findChild<QCheckBox*>(box)->setChecked(false);
    dialog.findChild<QLineEdit*>("ctl1644")->setText("1.25");
    // 100 and 0 are the ends of the allowed range, and "%g" writes them without decimals.
    dialog.findChild<QLineEdit*>("ctl1677")->setText("100");
    dialog.findChild<QLineEdit*>("ctl1696")->setText("0");
    dialog.findChild<QLineEdit*>("ctl1701")->setText("2");
    dialog.findChild<QLineEdit*>("ctl1816")->setText("Session notes");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetProfileString(kSectionWavor, "LeftMargin", ""), "1.25");
    EXPECT_EQ(GetProfileString(kSectionWavor, "RightMargin", ""), "100");
    EXPECT_EQ(GetProfileString(kSectionWavor, "TopMargin", ""), "0");
    EXPECT_EQ(GetProfileString(kSectionWavor, "BottomMargin", ""), "2");
    EXPECT_EQ(GetProfileString(kSectionWavor, "PageTitle", ""), "Session notes");
    EXPECT_EQ(GetProfileString(kSectionWavor, "PrintInfoFlags", ""), "0");
    EXPECT_EQ(settings::kPrintInfoFlags.Read(), 0);
    EXPECT_DOUBLE_EQ(settings::kLeftMargin.Read(), 1.25);

    CPageSetup refused(app);
    refused.findChild<QLineEdit*>("ctl1644")->setText("100.5");
    // Comparing the whole file's text catches a write to any key, not just the left margin.
    const QString before = ReadFileText(ProfileFilePath());
    // Emptied first, so the one message counted below comes from this accept.
    TestMessages().Clear();
    refused.accept();
    EXPECT_NE(refused.result(), QDialog::Accepted);
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(ReadFileText(ProfileFilePath()), before);
    TestMessages().Clear();
}
