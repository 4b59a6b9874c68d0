// tests/shell/AppTuneLibraryServicesTest.cpp — the tune library in the program frame: Open Tune
// Library makes a library document with its menu bar (first item New Playlist, 33109) and sets the
// library-open flag through the host, opens the database whether "RootPath" ends in '/' or not, and
// on a fresh account saves the library in its default folder, made when first needed; the "Tune
// Library" preferences page shows and stores the folder-name fields.
#include "dialogs/library/LibraryCommandIds.h"
#include "dialogs/library/LibraryTree.h"
#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/library/SplitChildFrame.h"
#include "dialogs/library/TrackList.h"
#include "dialogs/library/TuneLibraryServices.h"
#include "engine/RunGlobals.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"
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
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// Drives the tune library inside a real program frame, with settings, HOME, prompts and the
// library's host swapped for test versions and put back afterwards. FlagHost stands in for the
// shell: its one working call copies the library-open flag into the test's COvGlobals, so a test
// can read there what the library reported. LibraryFrame installs that host, builds the
// application, frame and document template, and undoes it all in its destructor. Tests write the
// settings first, open the library by the frame's command, close it, then reload the saved files
// through fresh objects. The last test works on the preferences page alone.
class FlagHost final : public ITuneLibraryServices {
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

const char* const kTuneLibraryTemplate =
    "\"\nOVTuneLibrary\nOVTuneLibrary\nOV Audio Tune Library (*.xml)\n.xml\nOVMusicLibrary\n"
    "Wavor Music Library\"";

// The program frame with the library's template, the library's settings taken from `globals`.
struct LibraryFrame {
    // Declaration order matters here: the host binds to this reference, and previousHost's
    // initialiser installs the host, so both must be ready before the application and frame are
    // built. The caller's COvGlobals has to outlive this object.
    COvGlobals& globals;
    FlagHost host{globals};
    ITuneLibraryServices* previousHost = SetTuneLibraryServices(&host);
    UiApp app;
    CMainFrame* frame = nullptr;

    explicit LibraryFrame(COvGlobals& settings) : globals(settings)
    {
        SetTuneDbSettingsSource(ProgramTuneDbSettings);
        frame = new CMainFrame(globals);
        app.SetMainFrame(frame);
        frame->show();
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            COVPlaylistDoc::kTemplateId, kTuneLibraryTemplate, [] { return new COVPlaylistDoc; },
            [] { return new CSplitChildFrame; },
            [](UiDocument* d) -> UiView* {
                // The cast is unchecked; it holds because the same template's document factory
                // makes nothing but COVPlaylistDoc.
                return new CRightView(static_cast<COVPlaylistDoc*>(d));
            }));
    }
    // Documents close first, while the frame and the host are still there to serve them. The
    // posted deletions are then run by hand, since no event loop is running to do it. The previous
    // host goes back before the host member is destroyed, so the global pointer never outlives it.
    ~LibraryFrame()
    {
        app.CloseAllDocuments();
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetTuneLibraryServices(previousHost);
        SetTuneDbSettingsSource({});
    }

    // Open Tune Library from the frame; the library document (its empty-library offer off).
    COVPlaylistDoc* OpenTuneLibrary()
    {
        if (!frame->TriggerCommand(AppCmd::kOpenTuneLibrary)) return nullptr;
        QCoreApplication::processEvents();
        // Exactly one document is required, so a command that opened nothing, or a second window,
        // comes back as null and fails the caller's ASSERT_NE.
        if (app.Documents().size() != 1) return nullptr;
        auto* doc = dynamic_cast<COVPlaylistDoc*>(app.Documents().first());
        if (doc) KillWindowTimer(doc->GetRightView(), CRightView::kEmptyOfferTimer);
        return doc;
    }
    // Returns whether the window accepted the close, then runs the deferred deletions. Treat the
    // document as gone after this call; the tests look only at the files it saved.
    static bool Close(COVPlaylistDoc* doc)
    {
        const bool closed = doc->Frames().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
};

QString WriteShellWave(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // One channel of 16-bit samples at 8000 Hz: 800 samples of 2 bytes make 0.1 s, or 1600 bytes
    // of audio.
    WavBuilder().Format(1, 1, 8000, 16).Samples(std::vector<int32_t>(800, 100), 2).WriteTo(path);
    return path;
}

}  // namespace

TEST(AppTuneLibraryServices, OpenTuneLibraryShowsTheLibraryAndItsMenuBar)
{
    COvGlobals globals;
    // The root is written before the library opens, because the database path checked below is
    // built from it.
    settings::kTuneLibraryRoot.Write(TestFolder() + "/library/");
    QDir().mkpath(TestFolder() + "/library");
    SetTuneDbSettingsSource(ProgramTuneDbSettings);
    FlagHost host(globals);
    ITuneLibraryServices* previous = SetTuneLibraryServices(&host);
    {
        // The inner scope ends the application's life before the host and the settings source are
        // replaced below.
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
        // Checked before the next line reaches through the menu, which would otherwise dereference
        // null.
        ASSERT_NE(top.first()->menu(), nullptr);
        EXPECT_EQ(UiMainFrame::CommandIdOf(top.first()->menu()->actions().first()),
                  LibCmd::kNewPlaylist);
        // A second Open Tune Library brings the same window forward.
        ASSERT_TRUE(frame->TriggerCommand(AppCmd::kOpenTuneLibrary));
        EXPECT_EQ(app.Documents().size(), 1);
        doc->Frames().first()->close();  // saves the database
        // Runs whatever the close left for deferred deletion, so the flag and the file are checked
        // after the window has fully gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(globals.m_bTuneLibraryOpen);
        EXPECT_TRUE(QFileInfo::exists(TestFolder() + "/library/OvTuneDb.xml"));
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetTuneLibraryServices(previous);
    SetTuneDbSettingsSource({});
}

// "RootPath" as a user or another tool may leave it: with or without the trailing '/'. The
// library opens the database in that folder, and its close saves there.
TEST(AppTuneLibraryServices, OpenTuneLibraryFindsTheDatabaseWhateverTheRootsEnd)
{
    const QString folder = TestFolder() + "/library";
    const QString database = folder + "/OvTuneDb.xml";
    {
        CTuneDb db;
        TUNERECORD tune;
        tune.Path = folder;
        tune.FileName = "one.wav";
        tune.Title = "One";
        db.Append(tune);
        ASSERT_TRUE(db.Save(database));
    }
    // All three spellings must give the same document path, with a single '/' before OvTuneDb.xml.
    // Each pass builds and tears down its own frame, and the next one opens the file the last one
    // saved.
    for (const QString& root : {folder, folder + "/", folder + "//"}) {
        SCOPED_TRACE(root.toStdString());
        COvGlobals globals;
        settings::kTuneLibraryRoot.Write(root);
        LibraryFrame library(globals);
        COVPlaylistDoc* doc = library.OpenTuneLibrary();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->PathName(), database);
        // One record shows that the existing database was read; a wrongly joined path would have
        // given an empty library.
        EXPECT_EQ(doc->TuneDb().GetRecordCount(), 1);
        EXPECT_TRUE(LibraryFrame::Close(doc));
        CTuneDb saved;
        EXPECT_EQ(saved.Load(database), 1);
    }
}

// A new account: no settings, no ~/Music. The library's default folder ~/Music/ZA7 is made (with
// its parents) by whichever save comes first: the database after Add Folder, or a new playlist.
TEST(AppTuneLibraryServices, LibraryOnAFreshAccountSavesInItsDefaultFolder)
{
    // HOME and the temp path outlive a single test, so both are kept here and put back after the
    // loop.
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedTemp = settings::kTempPath.Read();
    for (const char* first : {"Add Folder", "New Playlist"}) {
        SCOPED_TRACE(first);
        // Each pass gets its own home, "home-Add-Folder" and "home-New-Playlist", so the folder
        // made in the first pass cannot hide a failure to make it in the second.
        const QString home = TestFolder() + "/home-" + QString(first).replace(' ', '-');
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
        const QString song = WriteShellWave(TestFolder() + "/songs/one.wav");
        COvGlobals globals;
        // Loading must follow the change of HOME, since the default root expected below lies under
        // it.
        globals.Load();
        const QString root = home + "/Music/ZA7";
        EXPECT_EQ(settings::kTuneLibraryRoot.Read(), root + "/");
        // Loading the settings must not create the folder; that is left to the first save.
        ASSERT_FALSE(QFileInfo::exists(home + "/Music"));
        TuneLibraryPrompts prompts;
        prompts.pickFolder = [&](const QString&, const QString&) {
            // Drops the last part of the path: ".../songs/one.wav" gives ".../songs", the folder
            // offered to Add Folder.
            return song.section('/', 0, -2);
        };
        prompts.askPlaylistName = [](QString& name) {
            name = "Mine";
            return true;
        };
        const TuneLibraryPrompts previousPrompts = SetTuneLibraryPrompts(prompts);
        TestMessages().Clear();
        {
            LibraryFrame library(globals);
            COVPlaylistDoc* doc = library.OpenTuneLibrary();
            ASSERT_NE(doc, nullptr);
            if (QString(first) == "Add Folder") {
                doc->GetRightView()->OnAddFolder();
                doc->GetLeftView()->NewPlaylist();
            } else {
                doc->GetLeftView()->NewPlaylist();
                doc->GetRightView()->OnAddFolder();
            }
            EXPECT_TRUE(LibraryFrame::Close(doc));
        }
        SetTuneLibraryPrompts(previousPrompts);
        // Comparing the whole list also proves that no other message, such as a failed save,
        // appeared in either order.
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{"Added 1 files to the database."});
        CTuneDb saved;
        EXPECT_EQ(saved.Load(root + "/OvTuneDb.xml"), 1);
        CXMLPlayList mine;
        mine.SetLibraryFolder(root);
        EXPECT_TRUE(mine.LoadByName("Mine"));
    }
    qputenv("HOME", savedHome);
    settings::kTempPath.Write(savedTemp);
}

TEST(TuneLibPrefDlg, PreviewMoveUpAndStoredPatterns)
{
    // The patterns' defaults "3210" and "0111".
    settings::kTuneLibraryRoot.Write("/music/lib/");
    // The page takes its values from the settings as it is built, so the root has to be written
    // first. It shows the path without the trailing '/', and OnApply puts one back.
    CTuneLibPrefDlg page;
    EXPECT_EQ(page.PathEdit()->text(), "/music/lib");
    QListWidget* list = page.PatternList();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "<Genre>");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(3)->text(), "<Title>");
    // Each digit of "3210" names a row's field (3 Genre, 2 Artist, 1 Album, 0 Title) and each
    // digit of "0111" is that row's tick, so Genre is left out of the preview.
    EXPECT_EQ(page.Preview(), "<Artist>/<Album>/<Title>");

    list->clearSelection();
    page.OnMoveUp();
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "No Selection");

    // "<Title>" to the top and unticked; then the last row unticked leaves a trailing "/".
    list->setCurrentRow(3);
    // Three moves take row 3 to row 0, which works only if the selection follows the moved row.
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
    // The rows are now Title, Genre, Artist, Album, hence "0321"; the first two are unticked and
    // the last two ticked, hence "0011".
    EXPECT_EQ(settings::kFmtList.Read().Text(), "0321");
    EXPECT_EQ(settings::kFmtCheck.Read().Text(), "0011");
    EXPECT_EQ(settings::kTuneLibraryRoot.Read(), "/music/other/");
}
