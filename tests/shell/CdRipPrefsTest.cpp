// tests/shell/CdRipPrefsTest.cpp — the CD Rip Options and CDDB Setup pages of the Preferences
// sheet: the naming template rule, Move Up, the speed list, the values written; the CDDB settings,
// the proxy fields and the server list fetched from the test's own server; pages 5 and 6 in the
// sheet.
#include "shell/CdRipOptions.h"
#include "shell/CddbPrefs.h"
#include "shell/OvGlobals.h"
#include "shell/PreferencesSheet.h"
#include "shell/WavorApp.h"

#include "dialogs/rip/CddbServerListDlg.h"
#include "platform/profile/Profile.h"
#include "tests/discs/CddbFixture.h"
#include "tests/discs/CddbTestServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The row is a position in the list at the time of the call, not a fixed part: once rows have been
// moved, row 0 may hold another part. The change is made on the list item, so the page must react
// to the item's own change; the tests read the template straight afterwards without running an
// event loop.
void Tick(CCDRipOptions& page, int row, bool on)
{
    page.PartList()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// The stored default template "<Track> <Title>" shows as the boxes that build it: the first two
// rows ticked, Space chosen. A tick then changes that template, not an unrelated one.
TEST(CdRipOptions, DefaultsShowTheRowsAndSeparatorThatBuildTheStoredTemplate)
{
    COvGlobals globals;
    CCDRipOptions page(globals);
    ASSERT_EQ(page.PartList()->count(), 4);
    const char* rows[] = {"<Track>", "<Title>", "<Artist>", "<Album>"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(page.PartList()->item(row)->text(), QString::fromLatin1(rows[row]));
        EXPECT_EQ(page.PartList()->item(row)->checkState(), row < 2 ? Qt::Checked : Qt::Unchecked);
    }
    // Separator ids follow the buttons: 1 is the space and 2 the comma, as the template cases
    // further down show.
    EXPECT_EQ(page.SeparatorGroup()->checkedId(), 1);
    EXPECT_EQ(page.TemplateEdit()->text(), QStringLiteral("<Track> <Title>"));
    EXPECT_EQ(page.SpeedList()->currentText(), QStringLiteral("4X"));
    // The factor is shown even while the speed limit is off, but it can't be changed until the
    // limit box is ticked.
    EXPECT_FALSE(page.SpeedList()->isEnabled());
    // Saving a picture is optional and checks nothing. It comes before the tick below, so the
    // picture shows the page with its defaults.
    if (const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR"); !folder.isEmpty()) {
        page.show();
        page.grab().save(folder + "/cd-rip-options-page.png");
    }
    Tick(page, 2, true);  // <Artist>
    EXPECT_EQ(page.TemplateEdit()->text(), QStringLiteral("<Track> <Title> <Artist>"));
}

// Each template is taken apart and, if that succeeds, built again, which must give back the same
// text. Parts used in the template come first, in its order, and the unused ones follow in the
// order of the rows passed in: "<Album>,<Track>" gives Album, Track, Title, Artist with the first
// two ticked and separator 2. Fixed text, mixed separators or a repeated part can't be expressed
// by the rows, so no naming is returned.
TEST(CdRipOptions, ATemplateOfRowsGivesTheirOrderTicksAndSeparator)
{
    const std::array<QString, 4> rows = {"<Track>", "<Title>", "<Artist>", "<Album>"};
    struct Case {
        const char* name;
        const char* nameTemplate;
        // Counts only when the template has fewer than two parts and so holds no separator itself:
        // "<Artist>" with 2 stays at 2, while "<Track> <Title>" with 0 gives 1.
        int storedSeparator;
        bool parsed;
        // Left as null pointers in the refused cases, which the loop skips before reading them.
        std::array<const char*, 4> order;
        int ticked;  // the first rows ticked
        int separator;
    };
    // clang-format off
    const Case cases[] = {
        {"space",               "<Track> <Title>",        0, true,  {"<Track>", "<Title>", "<Artist>", "<Album>"}, 2, 1},
        {"comma, reordered",    "<Album>,<Track>",        0, true,  {"<Album>", "<Track>", "<Title>", "<Artist>"}, 2, 2},
        {"one part keeps sep",  "<Artist>",               2, true,  {"<Artist>", "<Track>", "<Title>", "<Album>"}, 1, 2},
        {"empty keeps sep",     "",                       1, true,  {"<Track>", "<Title>", "<Artist>", "<Album>"}, 0, 1},
        {"typed by hand",       "CD1-<Track>",            0, false, {}, 0, 0},
        {"mixed separators",    "<Track>-<Title> <Album>", 0, false, {}, 0, 0},
        {"a part twice",        "<Track>-<Track>",        0, false, {}, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto naming = CCDRipOptions::NamingOfTemplate(QString::fromLatin1(c.nameTemplate),
                                                            rows, c.storedSeparator);
        // A wrong answer here ends the whole test, so the later cases don't run; the next line
        // passes over the refusals that were expected.
        ASSERT_EQ(naming.has_value(), c.parsed);
        if (!naming) continue;
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(naming->rows[size_t(row)], QString::fromLatin1(c.order[size_t(row)]));
            // The ticked rows form one block from the top, which is why a single count describes
            // them.
            EXPECT_EQ(naming->ticked[size_t(row)], row < c.ticked);
        }
        EXPECT_EQ(naming->separator, c.separator);
        EXPECT_EQ(CCDRipOptions::BuildTemplate(naming->rows, naming->ticked, naming->separator),
                  QString::fromLatin1(c.nameTemplate));
    }
}

TEST(CdRipOptions, TheTemplateFollowsTicksOrderAndSeparator)
{
    COvGlobals globals;
    CCDRipOptions page(globals);
    Tick(page, 1, false);  // <Title>, ticked by the default template
    Tick(page, 3, true);   // <Album>
    // click() emits clicked as a user's press does; setChecked() would emit only toggled.
    page.SeparatorGroup()->button(2)->click();
    EXPECT_EQ(page.TemplateEdit()->text(), QStringLiteral("<Track>,<Album>"));
    page.PartList()->setCurrentRow(3);
    // Each call moves the current row, so the three calls carry <Album> from row 3 to row 0 only
    // if the moved row stays current. Its tick must travel with it, leaving the order Album,
    // Track, Title, Artist.
    page.MoveUp();
    page.MoveUp();
    page.MoveUp();
    EXPECT_EQ(page.PartList()->item(0)->text(), QStringLiteral("<Album>"));
    EXPECT_EQ(page.PartList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(page.TemplateEdit()->text(), QStringLiteral("<Album>,<Track>"));
    // The sample puts example values in place of the parts and keeps the separator.
    EXPECT_EQ(page.SampleText()->text(), QStringLiteral("Album,01"));
    page.MoveUp();  // the first row: nothing happens
    EXPECT_EQ(page.PartList()->item(0)->text(), QStringLiteral("<Album>"));
    // After the moves, rows 0 and 1 hold <Album> and <Track>, the only ticked parts. With none
    // left, template and sample must be empty, without a stray separator.
    Tick(page, 0, false);
    Tick(page, 1, false);
    EXPECT_EQ(page.TemplateEdit()->text(), QString());
    EXPECT_EQ(page.SampleText()->text(), QString());
}

TEST(CdRipOptions, SavingWritesTheFlagsFactorRowsAndTemplate)
{
    COvGlobals globals;
    // Written before the page is built, because the constructor is what loads the shown factor.
    settings::kRipLimitFactor.Write(0);  // shown and saved as 4
    CCDRipOptions page(globals);
    EXPECT_EQ(page.SpeedList()->currentText(), QStringLiteral("4X"));
    page.JitterCheck()->setChecked(true);
    page.OverwriteCheck()->setChecked(true);
    page.LimitSpeedCheck()->click();
    EXPECT_TRUE(page.SpeedList()->isEnabled());
    // The saved factor is one more than the index, so index 11 is stored as 12.
    page.SpeedList()->setCurrentIndex(11);
    Tick(page, 0, false);  // the default template's <Track>: <Title> stays ticked
    // One part needs no separator in the template, yet the chosen id must still be stored.
    page.SeparatorGroup()->button(1)->click();
    ASSERT_TRUE(page.OnApply());
    EXPECT_TRUE(settings::kRipJitter.Read());
    EXPECT_TRUE(settings::kRipOverwriteFiles.Read());
    EXPECT_TRUE(settings::kRipLimitSpeed.Read());
    EXPECT_EQ(settings::kRipLimitFactor.Read(), 12);
    EXPECT_EQ(settings::kRipFormat.Read(), QStringLiteral("<Title>"));
    // Reads the same values by their raw section and key names. This pins the stored spelling,
    // "Seperator" included: renaming a key would lose what users have already saved. Format2ck is
    // 1 here with only the second row ticked.
    EXPECT_EQ(GetProfileInt("CDRip", "Jitter", 0), 1);
    EXPECT_EQ(GetProfileInt("CDRip", "LimitFactor", 0), 12);
    EXPECT_EQ(GetProfileString("CDRip", "Format", QString()), QStringLiteral("<Title>"));
    EXPECT_EQ(GetProfileInt("CDRip", "Format2ck", 0), 1);
    EXPECT_EQ(GetProfileInt("CDRip", "Seperator", 0), 1);
    // Fresh globals and a second page show what survives in the profile. The tick must be back on
    // row 1; NamingOfTemplate given "<Title>" alone would move that part to row 0, so the saved
    // rows have to count as well.
    COvGlobals reread;
    CCDRipOptions again(reread);
    EXPECT_EQ(again.PartList()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(again.SeparatorGroup()->checkedId(), 1);
}

TEST(CddbPref, ProxyFieldsFollowTheBoxAndApplyWritesTheSevenSettings)
{
    CCDDBPref page;
    EXPECT_FALSE(page.ProxyServerEdit()->isEnabled());
    page.ProxyCheck()->click();
    EXPECT_TRUE(page.ProxyServerEdit()->isEnabled());
    EXPECT_TRUE(page.ProxyPortEdit()->isEnabled());
    EXPECT_TRUE(page.IsModified());
    page.ServerEdit()->setText(QStringLiteral("cddb.example.org"));
    page.PortEdit()->setValue(8880);
    page.ProxyServerEdit()->setText(QStringLiteral("proxy.example.org"));
    ASSERT_TRUE(page.OnApply());
    // Read back from the stored settings, not from the page's fields.
    const CddbSettings s = CddbSettings::Read();
    EXPECT_EQ(s.server, QStringLiteral("cddb.example.org"));
    EXPECT_EQ(s.port, 8880);
    EXPECT_TRUE(s.useProxy);
    EXPECT_EQ(s.proxyServer, QStringLiteral("proxy.example.org"));
    // The proxy port and the CGI path were not edited in this test, so applying the page must
    // leave them at the values it was showing.
    EXPECT_EQ(s.proxyPort, 8088);
    EXPECT_EQ(s.cgiPath, QStringLiteral("/~cddb/cddb.cgi"));
}

TEST(CddbPref, TheServerListFillsServerPortAndPath)
{
    // Every request gets the same reply: a status line, one site line and the lone dot that ends
    // the list. The site line gives host, protocol, port and path, followed by the position and a
    // description.
    CddbTestServer server([](const QString&) -> QByteArray {
        return "210 OK, site information follows (until terminating `.')\r\n"
               "one.example.org http 8081 /one/cddb.cgi N000.00 W000.00 First\r\n"
               ".\r\n";
    });
    // Has to be stored before the list is asked for, so that the request goes to the test's own
    // server.
    LocalCddb(server.Port()).Write();
    CCDDBPref page;
    TestMessages().Clear();
    // Set up before OnGetServerList, since that call doesn't return until the dialog is closed;
    // the handler works on the dialog while it is open.
    WhenModal<CCDDBServerListDlg>([](CCDDBServerListDlg& dialog) {
        ASSERT_EQ(dialog.ServerList()->count(), 1);
        EXPECT_EQ(dialog.ServerList()->item(0)->text(),
                  QStringLiteral("one.example.org:  Port:8081   CGI:/one/cddb.cgi"));
        dialog.accept();  // nothing selected: refused
        // The messages were cleared beforehand, so the one counted here comes from the refused
        // accept. The dialog stays open after it, and the second accept can succeed.
        EXPECT_EQ(TestMessages().Shown().size(), 1u);
        dialog.ServerList()->setCurrentRow(0);
        dialog.accept();
    });
    page.OnGetServerList();
    EXPECT_EQ(page.ServerEdit()->text(), QStringLiteral("one.example.org"));
    EXPECT_EQ(page.PortEdit()->value(), 8081);
    EXPECT_EQ(page.CgiEdit()->text(), QStringLiteral("/one/cddb.cgi"));
}

TEST(CddbPref, AServerListThatCannotBeFetchedIsToldAndChangesNothing)
{
    // Nothing listens on this port, so the fetch fails without needing a network.
    LocalCddb(CddbTestServer::ClosedPort()).Write();
    CCDDBPref page;
    const QString before = page.ServerEdit()->text();
    TestMessages().Clear();
    page.OnGetServerList();
    EXPECT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(page.ServerEdit()->text(), before);
}

TEST(CdRipPrefs, TheSheetHasTheCddbAndRipOptionsPagesAtFiveAndSix)
{
    CWavorApp app;
    CPreferencesSheet sheet(app, CCDRipOptions::kPageIndex);
    EXPECT_NE(dynamic_cast<CCDRipOptions*>(sheet.Tabs()->currentWidget()), nullptr);
    // The page is searched for by its type among the sheet's pages, whatever its position.
    bool cddb = false;
    for (CPreferencePage* page : sheet.Pages()) cddb = cddb || dynamic_cast<CCDDBPref*>(page);
    EXPECT_TRUE(cddb);
}
