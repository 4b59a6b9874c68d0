// The tune library in the program frame: Open Tune Library makes a library document with its
// menu bar (first item New Playlist, 33109) and sets the library-open flag through the host;
// the "Tune Library" preferences page shows and stores the folder-name fields.
#include "library/window/OVPlaylistDoc.h"
#include "library/window/RightView.h"
#include "library/window/SplitChildFrame.h"
#include "library/window/TuneLibraryHost.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/WindowTimers.h"
#include "shell/MainFrame.h"
#include "shell/OvGlobals.h"
#include "shell/TuneLibPrefs.h"
#include "shell/WavorCommandIds.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

class FlagHost final : public ITuneLibraryHost {
public:
    explicit FlagHost(COvGlobals& globals) : m_globals(globals) {}
    void SetStatusTextId(int) override {}
    int ShowPreferences(int) override { return 0; }
    void OpenConverted(const QString&) override {}
    void BurnTracks(const std::vector<LibraryDragTrack>&) override {}
    void BatchProcessPlaylist(const QString&) override {}
    QWidget* MainWindow() override { return nullptr; }
    void SetTuneLibraryOpen(bool open) override { m_globals.m_bTuneLibraryOpen = open; }

private:
    COvGlobals& m_globals;
};

}  // namespace

TEST(TuneLibraryShell, OpenTuneLibraryShowsTheLibraryAndItsMenuBar)
{
    COvGlobals globals;
    globals.m_strTuneLibraryRoot = TestFolder() + "/library/";
    QDir().mkpath(TestFolder() + "/library");
    SetTuneDbSettingsSource([&] { return globals.TuneLibrarySettings(); });
    FlagHost host(globals);
    ITuneLibraryHost* previous = SetTuneLibraryHost(&host);
    {
        UiApp app;
        auto* frame = new CMainFrame(globals);
        app.SetMainFrame(frame);
        frame->show();
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            COVPlaylistDoc::kTemplateId,
            "\"\nOVTuneLibrary\nOVTuneLibrary\nOV Audio Tune Library "
            "(*.xml)\n.xml\nOVMusicLibrary\n"
            "Wavor Music Library\"",
            [] { return new COVPlaylistDoc; }, [] { return new CSplitChildFrame; },
            [](UiDocument* d) -> UiView* {
                return new CRightView(static_cast<COVPlaylistDoc*>(d));
            }));
        ASSERT_TRUE(frame->TriggerCommand(AppCmd::kOpenTuneLibrary));
        QCoreApplication::processEvents();
        ASSERT_EQ(app.Documents().size(), 1);
        auto* doc = dynamic_cast<COVPlaylistDoc*>(app.Documents().first());
        ASSERT_NE(doc, nullptr);
        KillWindowTimer(doc->GetRightView(), CRightView::kEmptyOfferTimer);
        EXPECT_EQ(doc->PathName(), TestFolder() + "/library/OvTuneDb.xml");
        EXPECT_TRUE(globals.m_bTuneLibraryOpen);
        const QList<QAction*> top = frame->menuBar()->actions();
        ASSERT_FALSE(top.isEmpty());
        ASSERT_NE(top.first()->menu(), nullptr);
        EXPECT_EQ(UiMainFrame::CommandIdOf(top.first()->menu()->actions().first()), 33109u);
        // A second Open Tune Library brings the same window forward.
        ASSERT_TRUE(frame->TriggerCommand(AppCmd::kOpenTuneLibrary));
        EXPECT_EQ(app.Documents().size(), 1);
        doc->Frames().first()->close();  // saves the database
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(globals.m_bTuneLibraryOpen);
        EXPECT_TRUE(QFileInfo::exists(TestFolder() + "/library/OvTuneDb.xml"));
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetTuneLibraryHost(previous);
    SetTuneDbSettingsSource({});
}

TEST(TuneLibPrefDlg, PreviewMoveUpAndStoredPatterns)
{
    COvGlobals globals;  // defaults "3210" and "0111"
    globals.m_strTuneLibraryRoot = "/music/lib/";
    CTuneLibPrefDlg page(globals);
    EXPECT_EQ(page.PathEdit()->text(), "/music/lib");
    QListWidget* list = page.PatternList();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "<Genre>");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(3)->text(), "<Title>");
    EXPECT_EQ(page.Preview(), "<Artist>/<Album>/<Title>");

    list->clearSelection();
    page.OnMoveUp();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "No Selection");

    // "<Title>" to the top and unticked; then the last row unticked leaves a trailing "/".
    list->setCurrentRow(3);
    for (int i = 0; i < 3; ++i) page.OnMoveUp();
    EXPECT_EQ(list->item(0)->text(), "<Title>");
    EXPECT_EQ(page.Preview(), "<Title>/<Artist>/<Album>");
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page.Preview(), "<Artist>/<Album>");
    list->item(3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page.Preview(), "<Artist>/");
    list->item(3)->setCheckState(Qt::Checked);
    page.PathEdit()->setText("/music/other");
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(COvGlobals::FmtFieldText(globals.m_szFmtList), "0321");
    EXPECT_EQ(COvGlobals::FmtFieldText(globals.m_szFmtCheck), "0011");
    EXPECT_EQ(globals.m_strTuneLibraryRoot, "/music/other/");
}
