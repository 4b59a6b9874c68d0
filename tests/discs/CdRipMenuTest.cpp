// tests/discs/CdRipMenuTest.cpp — the CD Ripper in the started program: its menu command opens
// the window (or raises the open one), and a rip with the program's own services opens the
// ripped files as documents and saves a playlist that the tune library, opened or refreshed,
// shows selected; a name taken by something that is not a playlist gets a numbered one.
#include "dialogs/rip/CdRipDialog.h"
#include "dialogs/rip/CdRipServices.h"
#include "discs/CdAccess.h"
#include "discs/CddbClient.h"
#include "library/XmlPlayList.h"
#include "dialogs/library/LibraryTree.h"
#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/library/TrackList.h"
#include "platform/controls/ColoredListCtrl.h"
#include "platform/profile/Profile.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/WindowTimers.h"
#include "shell/CdRipOptions.h"
#include "shell/MainFrame.h"
#include "shell/OvGlobals.h"
#include "shell/Splash.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"
#include "tests/discs/CdImageFixture.h"
#include "tests/discs/CddbFixture.h"
#include "tests/discs/CddbTestServer.h"
#include "tests/shell/MenuBarItem.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string MenuS(const QString& s)
{
    return s.toStdString();
}

// The started program with the test image as its one drive and the tune library in the test
// folder; CDDB answers from the test's own server and finds nothing.
class CdRipMenu : public testing::Test {
protected:
    void SetUp() override
    {
        m_image = MakeCdImage(TestFolder());
        SetCdImageDrivesForTests({m_image.cue});
        QDir().mkpath(TestFolder() + "/temp");
        QDir().mkpath(Base());
        QDir().mkpath(LibraryRoot());
        WriteProfileString(kSectionWavor, "TempPath", TestFolder() + "/temp");
        WriteProfileString(kSectionTuneDB, "RootPath", LibraryRoot());
        WriteProfileString(QStringLiteral("CDRip"), QStringLiteral("Path"), Base());
        WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1);
        m_cddb = std::make_unique<CddbTestServer>([](const QString&) { return NoMatch(); });
        LocalCddb(m_cddb->Port()).Write();
        m_app = std::make_unique<CWavorApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        settings::kAutoCDDB.Write(false);
        settings::kRipOpenFiles.Write(true);
        settings::kRipCreatePlaylist.Write(true);
        settings::kUseSounds.Write(false);
        TestMessages().Clear();
    }
    void TearDown() override
    {
        m_app.reset();
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplash(true);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCdImageDrivesForTests({});
        m_cddb.reset();
    }

    static QString Base() { return TestFolder() + "/rips"; }
    static QString LibraryRoot() { return TestFolder() + "/library/"; }

    CCDRip* OpenFromMenu()
    {
        QAction* item = MenuBarItem(m_app->GetMainFrame()->menuBar(), AppCmd::kRipCd);
        if (!item) return nullptr;
        item->trigger();
        QApplication::processEvents();
        return g_pCdRip;
    }
    // Rips every track of the disc under the disk title into the folder.
    void RipAll(CCDRip& window, const QString& title, const QString& folder)
    {
        QDir().mkpath(folder);
        window.SetBasePath(folder);
        window.DiskTitleEdit()->setText(title);
        window.RipAllCheck()->setChecked(true);
        window.RipButton()->click();
    }
    QStringList OpenPaths() const
    {
        QStringList paths;
        for (UiDocument* document : m_app->Documents()) paths.append(document->PathName());
        return paths;
    }
    COVPlaylistDoc* Library() const
    {
        return dynamic_cast<COVPlaylistDoc*>(m_app->GetMainFrame()->FindTuneLibraryDoc());
    }
    // The name of the item the library tree has selected.
    QString SelectedInLibrary() const
    {
        COVPlaylistDoc* library = Library();
        if (!library || !library->GetLeftView()) return {};
        const QTreeWidgetItem* item = library->GetLeftView()->Tree()->currentItem();
        return item ? item->text(0) : QString();
    }

    CdImage m_image;
    std::unique_ptr<CddbTestServer> m_cddb;
    std::unique_ptr<CWavorApp> m_app;
};

// The rip options page and the ripper share each value: what the page stores on OK is what the
// next rip reads, and the ripper's lookup switch is held at once and stored when the program ends.
TEST_F(CdRipMenu, TheRipperReadsWhatTheOptionsPageStored)
{
    CCDRipOptions page(m_app->m_Globals);
    page.JitterCheck()->setChecked(true);
    page.OverwriteCheck()->setChecked(true);
    page.OpenFilesCheck()->setChecked(false);
    page.PlaylistCheck()->setChecked(false);
    page.LimitSpeedCheck()->click();
    page.SpeedList()->setCurrentIndex(7);
    page.TemplateEdit()->setText("<Title>");
    ASSERT_TRUE(page.OnApply());
    const CdRipAppSettings seen = CurrentCdRipServices().settings();
    EXPECT_TRUE(seen.rip.jitter);
    EXPECT_TRUE(seen.rip.overwriteFiles);
    EXPECT_TRUE(seen.rip.limitSpeed);
    EXPECT_EQ(seen.rip.limitFactor, 8);
    EXPECT_EQ(seen.nameTemplate, "<Title>");
    EXPECT_FALSE(seen.openFiles);
    EXPECT_FALSE(seen.createPlaylist);
    EXPECT_EQ(seen.tuneLibraryRoot, LibraryRoot());

    EXPECT_FALSE(seen.autoLookup);
    CurrentCdRipServices().setAutoLookup(true);
    EXPECT_TRUE(CurrentCdRipServices().settings().autoLookup);
    EXPECT_EQ(GetProfileString(kSectionWavor, "AutoCDDB", "<none>"), "0") << "stored by OK";
    m_app->m_Globals.Save();
    EXPECT_EQ(GetProfileString(kSectionWavor, "AutoCDDB"), "1");
}

TEST_F(CdRipMenu, TheMenuCommandOpensTheRipperOnceAndRaisesItAfterwards)
{
    ASSERT_EQ(g_pCdRip, nullptr);
    settings::kAutoCDDB.Write(true);  // the disc is looked up when it is read
    CCDRip* window = OpenFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), m_app->GetMainFrame());
    ASSERT_EQ(window->Drives().size(), 1u);
    EXPECT_EQ(window->Drives()[0].source, QDir::cleanPath(m_image.cue));
    window->ReadDisc();
    EXPECT_TRUE(window->DiscPresent());
    EXPECT_EQ(window->TrackList()->topLevelItemCount(), 3);
    EXPECT_FALSE(m_cddb->Commands().isEmpty()) << "auto lookup asks the configured server";
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(MenuS(TestMessages().Texts()[0]),
              "CDDB lookup failed. Could not get track information for this disc.");
    EXPECT_EQ(OpenFromMenu(), window) << "the open window is raised, not made again";
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_pCdRip, nullptr);
}

TEST_F(CdRipMenu, ARipOpensTheFilesAndTheLibraryShowsItsPlaylistSelected)
{
    CCDRip* window = OpenFromMenu();
    ASSERT_NE(window, nullptr);
    window->ReadDisc();
    ASSERT_EQ(Library(), nullptr);

    // The library is closed: the rip opens it with the new playlist selected.
    RipAll(*window, QStringLiteral("Album"), Base() + "/first");
    const QStringList first{Base() + "/first/01 Track.wav", Base() + "/first/02 Track.wav",
                            Base() + "/first/Data track 03.wav"};
    EXPECT_EQ(window->RippedFiles(), first);
    for (const QString& path : first) EXPECT_TRUE(OpenPaths().contains(path)) << MenuS(path);
    EXPECT_EQ(DataBytes(first[0]), m_image.TrackBytes(1));
    ASSERT_NE(Library(), nullptr);
    KillWindowTimer(Library()->GetRightView(), CRightView::kEmptyOfferTimer);
    EXPECT_EQ(MenuS(SelectedInLibrary()), "Album");
    CXMLPlayList saved;
    saved.SetLibraryFolder(LibraryRoot());
    ASSERT_TRUE(saved.LoadByName(QStringLiteral("Album")));
    EXPECT_EQ(saved.Entries(), first);

    // The library is open: it reads its playlists again and selects the new one, which takes a
    // numbered name because a folder holds the place of its file.
    QDir().mkpath(saved.PlaylistPath(QStringLiteral("Second")));
    RipAll(*window, QStringLiteral("Second"), Base() + "/second");
    EXPECT_EQ(window->LastPlaylist(), saved.PlaylistPath(QStringLiteral("Second1")));
    EXPECT_EQ(MenuS(SelectedInLibrary()), "Second1");
    EXPECT_TRUE(Library()->GetLeftView()->PlaylistExists(QStringLiteral("Second1")));
    EXPECT_TRUE(OpenPaths().contains(Base() + "/second/02 Track.wav"));
    EXPECT_TRUE(TestMessages().Texts().empty());
}

}  // namespace
