// tests/shell/EncoderPrefsTest.cpp — the MP3 Encoder page of the Preferences sheet offscreen:
// the enabling rule, the program name a type change puts in, Browse, values read from and
// written to the settings (out-of-range stored values included), and its place in the sheet.
#include "shell/EncoderPrefs.h"
#include "shell/PreferencesSheet.h"
#include "shell/WavorApp.h"

#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

const QString kWavorSection = QLatin1String(kSectionWavor);

struct EnableCase {
    const char* name;
    int type;
    bool vbr;
    EncoderPrefsEnables expected;  // use-DLL, VBR check, quality list, bit-rate list
};
// clang-format off
const EnableCase kEnableCases[] = {
    {"Blade",           0, false, {true,  false, false, true}},
    {"Blade, VBR set",  0, true,  {true,  false, false, true}},
    {"lame",            1, false, {true,  true,  false, true}},
    {"lame, VBR set",   1, true,  {true,  true,  true,  false}},
    {"Ogg, VBR set",    2, true,  {false, true,  false, true}},
    {"Xing",            3, false, {false, true,  false, true}},
    {"other",           4, true,  {false, false, false, true}},
};
// clang-format on

EncoderPrefsEnables Shown(const CMP3Setup& page)
{
    return {page.UseDllCheck()->isEnabled(), page.VbrCheck()->isEnabled(),
            page.QualityList()->isEnabled(), page.BitRateList()->isEnabled()};
}

}  // namespace

TEST(EncoderPrefs, EnablesByTypeAndVbrOnOpeningAndOnEveryClick)
{
    for (const EnableCase& c : kEnableCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMP3Setup::EnablesFor(c.type, c.vbr), c.expected);
        WriteProfileInt(kWavorSection, "MP3EncoderType", c.type);
        WriteProfileInt(kWavorSection, "MP3UseVBR", c.vbr ? 1 : 0);
        CMP3Setup opened;
        EXPECT_EQ(Shown(opened), c.expected);

        // The same state reached by clicks from a page opened on the other VBR choice.
        WriteProfileInt(kWavorSection, "MP3UseVBR", c.vbr ? 0 : 1);
        WriteProfileInt(kWavorSection, "MP3EncoderType", 1);
        CMP3Setup clicked;
        clicked.TypeGroup()->button(c.type)->click();
        clicked.VbrCheck()->setEnabled(true);  // a disabled box would not take the click
        clicked.VbrCheck()->click();
        const EncoderPrefsEnables rule = CMP3Setup::EnablesFor(c.type, c.vbr);
        EXPECT_EQ(clicked.QualityList()->isEnabled(), rule.qualityList);
        EXPECT_EQ(clicked.BitRateList()->isEnabled(), rule.bitRateList);
    }
}

TEST(EncoderPrefs, ATypeChangePutsInItsProgramAndBrowseReplacesIt)
{
    WriteProfileString(kWavorSection, "MP3EncoderPath", "/opt/tools/lame-3.100/bin/lame");
    QString asked;
    CMP3Setup page([&](QWidget*, const QString&, const QString& start, const QString&) {
        asked = start;
        return QStringLiteral("/usr/local/bin/../bin/oggenc");
    });
    EXPECT_EQ(page.PathLabel()->text(), "/opt/tools/lame-3.100/bin/lame");
    page.TypeGroup()->button(1)->click();
    EXPECT_EQ(page.PathLabel()->text(), "lame");
    EXPECT_TRUE(page.IsModified());
    page.TypeGroup()->button(2)->click();
    EXPECT_EQ(page.PathLabel()->text(), "oggenc");
    page.TypeGroup()->button(4)->click();
    EXPECT_EQ(page.PathLabel()->text(), "OtherEncoder");

    page.BrowseButton()->click();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(page.PathLabel()->text(), "/usr/local/bin/oggenc");

    CMP3Setup cancelled(
        [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    cancelled.BrowseButton()->click();
    EXPECT_EQ(cancelled.PathLabel()->text(), "/opt/tools/lame-3.100/bin/lame");
    EXPECT_FALSE(cancelled.IsModified());
}

TEST(EncoderPrefs, SettingsRoundTripThroughThePage)
{
    // Nothing stored: what an encode would use, the lame program the set-up installs.
    {
        CMP3Setup page;
        const EncoderPrefsValues v = page.FromControls();
        EXPECT_EQ(v.encoderPath, "lame");
        EXPECT_EQ(v.encoderType, 1);
        EXPECT_TRUE(page.TypeGroup()->button(1)->isChecked());
        EXPECT_EQ(page.PathLabel()->text(), "lame");
        EXPECT_EQ(v.defBitRate, 128);
        EXPECT_EQ(v.vbrQuality, 5);
        EXPECT_EQ(page.QualityList()->currentText(), "5 - Default");
        EXPECT_FALSE(v.useVbr);
        EXPECT_FALSE(v.useDll);
    }
    // Stored values the lists do not hold read as the defaults.
    struct Odd {
        const char* name;
        int bitRate, quality;
    };
    for (const Odd& odd :
         {Odd{"too high", 999, 10}, Odd{"negative", -32, -1}, Odd{"between rates", 100, 5}}) {
        SCOPED_TRACE(odd.name);
        WriteProfileInt(kWavorSection, "MP3DefBitRate", odd.bitRate);
        WriteProfileInt(kWavorSection, "MP3VBRQuality", odd.quality);
        CMP3Setup page;
        EXPECT_EQ(page.BitRateList()->currentText(), "128");
        EXPECT_EQ(page.FromControls().vbrQuality, 5);
    }

    // Changed on the page, written by OK, shown again by a new page.
    CMP3Setup page;
    page.TypeGroup()->button(1)->click();
    page.ExtraOptionsEdit()->setText(u"--preset \"my set\" --tc Zoë"_qs);
    page.UseDllCheck()->click();
    page.BitRateList()->setCurrentIndex(page.BitRateList()->findText("256"));
    page.VbrCheck()->click();
    page.QualityList()->setCurrentIndex(9);
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(GetProfileString(kWavorSection, "MP3EncoderPath", {}), "lame");
    EXPECT_EQ(GetProfileString(kWavorSection, "MP3ExtraOptions", {}),
              u"--preset \"my set\" --tc Zoë"_qs);
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3EncoderType", -1), 1);
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3UseDll", -1), 1);
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3DefBitRate", -1), 256);
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3UseVBR", -1), 1);
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3VBRQuality", -1), 9);
    // The encode dialog's spelling of the VBR value is the same value.
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3useVBR", -1), 1);

    CMP3Setup reopened;
    EXPECT_EQ(reopened.QualityList()->currentText(), "9 - Lowest");
    EXPECT_EQ(reopened.BitRateList()->currentText(), "256");
    EXPECT_EQ(reopened.ExtraOptionsEdit()->text(), u"--preset \"my set\" --tc Zoë"_qs);
}

TEST(EncoderPrefs, IsTheEncoderPageOfThePreferencesSheet)
{
    CWavorApp app;
    CPreferencesSheet sheet(app, CMP3Setup::kPageIndex);
    EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), "MP3 Encoder");
    auto* page = dynamic_cast<CMP3Setup*>(sheet.Tabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    page->UseDllCheck()->click();
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    ASSERT_TRUE(page->OnApply());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(GetProfileInt(kWavorSection, "MP3UseDll", -1), 1);
}
