// tests/dialogs/library/TuneLibraryDocTest.cpp — tests of the tune library document: the database
// file it names, save on close with Retry and Cancel, the rule that a database that did not load is
// never written over, ".xml" files opened from outside, a close that arrives while a folder scan
// pumps messages, playlist import (also under names already taken) and the Export Playlist command.
#include "LibraryWindowFixture.h"

#include "library/XmlPlayList.h"
#include "dialogs/library/LibraryCommandIds.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(TuneLibraryDoc, PathHasOneSlashBeforeTheFileName)
{
    LibraryWindow window;
    const QString folder = window.Root();
    for (const QString& root : {folder, folder + "/", folder + "//"}) {
        window.settings.rootPath = root;
        EXPECT_EQ(COVPlaylistDoc::DefaultPathName(), folder + "/OvTuneDb.xml");
    }
}

TEST(TuneLibraryDoc, OpenSetsTheFlagAndCloseSavesTheDatabase)
{
    LibraryWindow window;
    WriteLibraryWave(window.Root() + "/music/Band/Record/one.wav");
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(window.host.libraryOpen);
    EXPECT_EQ(doc->PathName(), window.DatabasePath());
    EXPECT_EQ(doc->Title(), "OV Tune Library");
    EXPECT_EQ(LibraryWindow::FrameOf(doc)->windowTitle(), "OV Tune Library");
    doc->TuneDb().AddFile(window.Root() + "/music/Band/Record/one.wav", false);
    EXPECT_TRUE(window.Close(doc));
    EXPECT_FALSE(window.host.libraryOpen);
    CTuneDb again;
    EXPECT_EQ(again.Load(window.DatabasePath()), 1);
}

TEST(TuneLibraryDoc, UnsavableDatabaseOffersRetryThenCancel)
{
    // A library folder under a regular file can never be written, whoever runs the test.
    const QString blocker = TestFolder() + "/blocker";
    WriteFileBytes(blocker, "x");
    LibraryWindow window(blocker + "/library");
    window.settings.rootPath = blocker + "/library/";
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    TestMessages().Answer({Msg::IdRetry});
    EXPECT_FALSE(window.Close(doc)) << "Retry keeps the library open";
    EXPECT_EQ(window.host.preferencePages, std::vector<int>{7});
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "OV Tunes Save");
    EXPECT_EQ(TestMessages().Shown()[0].style, unsigned(Msg::RetryCancel | Msg::IconError));
    EXPECT_TRUE(TestMessages().Shown()[0].text.contains(
        blocker + "/library/OvTuneDb.xml: " + QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << TestMessages().Shown()[0].text.toStdString();
    ASSERT_EQ(window.app.Documents().size(), 1);

    // In the preferences the user points the library somewhere writable; the next close saves.
    const QString writable = TestFolder() + "/elsewhere";
    QDir().mkpath(writable);
    window.host.onPreferences = [&] { window.settings.rootPath = writable + "/"; };
    TestMessages().Answer({Msg::IdRetry});
    EXPECT_FALSE(window.Close(doc));
    EXPECT_EQ(doc->PathName(), writable + "/OvTuneDb.xml");
    window.settings.rootPath = blocker + "/again/";
    doc->SetDefaultPathName();
    TestMessages().Answer({Msg::IdCancel});
    EXPECT_TRUE(window.Close(doc)) << "Cancel closes without saving";
    EXPECT_TRUE(window.app.Documents().isEmpty());
}

// A database that does not fit on the disk (a file-size limit stands in for a full one): the
// message names the file and the system's reason, and the old database stays.
TEST(TuneLibraryDoc, AFullDiskIsToldWithTheDatabaseAndItsCause)
{
    LibraryWindow window;
    WriteLibraryWave(window.Root() + "/music/Band/Record/one.wav");
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(window.Close(doc));
    const QByteArray old = ReadFileBytes(window.DatabasePath());
    doc = window.Open();
    ASSERT_NE(doc, nullptr);
    doc->TuneDb().AddFile(window.Root() + "/music/Band/Record/one.wav", false);
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdCancel});
    {
        const FileSizeLimit full(uint64_t(old.size()) + 64);
        EXPECT_TRUE(window.Close(doc)) << "Cancel closes without saving";
    }
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    const QString text = TestMessages().Texts()[0];
    EXPECT_TRUE(
        text.contains(window.DatabasePath() + ": " + QString::fromLocal8Bit(std::strerror(EFBIG))))
        << text.toStdString();
    EXPECT_EQ(ReadFileBytes(window.DatabasePath()), old);
}

TEST(TuneLibraryDoc, DatabaseThatDidNotLoadIsSetAsideNotOverwritten)
{
    const QByteArray versionOne1 =
        "<?xml version=\"1.0\"?>\r\n<OVTunedb searchable=\"1\" dbVersion=\"1.1\">"
        "<Tune id=\"0\"><Title>Kept</Title></Tune></OVTunedb>\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ill-formed", QByteArray("<OVTunedb dbVersion=\"1.0\"><Tune><Title>x</Tit")},
        {"another dbVersion", versionOne1},
        {"not XML at all", QByteArray(600, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWindow window(TestFolder() + "/" + QString::fromUtf8(c.name).replace(' ', '_'));
        WriteFileBytes(window.DatabasePath(), c.bytes);
        COVPlaylistDoc* doc = window.Open();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->TuneDb().GetRecordCount(), 0) << "opens empty";
        ASSERT_TRUE(window.Close(doc));
        const QString aside = window.Root() + "/OvTuneDb.damaged.xml";
        EXPECT_EQ(ReadFileBytes(aside), c.bytes) << "the old bytes are still on disk";
        CTuneDb fresh;
        fresh.Load(window.DatabasePath());
        EXPECT_FALSE(fresh.LoadRefusedFile()) << "a new, loadable database took its place";
        // A second open and close touches the set-aside file no more.
        doc = window.Open();
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(window.Close(doc));
        EXPECT_EQ(ReadFileBytes(aside), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(window.Root() + "/OvTuneDb.damaged-2.xml"));
    }
}

TEST(TuneLibraryDoc, CloseDuringAFolderScanWaitsForTheScanToUnwind)
{
    LibraryWindow window;
    for (int i = 0; i < 6; ++i)
        WriteLibraryWave(window.Root() + QString("/music/Band/Album%1/t%1.wav").arg(i), 441);
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    CSplitChildFrame* frame = LibraryWindow::FrameOf(doc);
    QPointer<COVPlaylistDoc> alive(doc);
    window.folders = {window.Root() + "/music"};
    // The close arrives through the scan's own message pump.
    bool closeAsked = false;
    QTimer::singleShot(0, frame, [&] {
        closeAsked = true;
        EXPECT_FALSE(frame->close()) << "nothing is freed under a running scan";
        EXPECT_TRUE(doc->IsScanRunning());
    });
    doc->GetRightView()->OnAddFolder();
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(g_bAbort);
    ASSERT_TRUE(alive) << "still there when the command returns";
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }));
    EXPECT_TRUE(window.app.Documents().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(window.DatabasePath())) << "saved on the close";
}

TEST(TuneLibraryDoc, ImportWithNoSavesOnePlaylistPerChosenFile)
{
    LibraryWindow window;
    QStringList files;
    for (const char* name : {"first", "second", "third"}) {
        const QString song = WriteLibraryWave(window.Root() + "/music/" + name + ".wav", 441);
        const QString m3u = TestFolder() + "/lists/" + name + ".m3u";
        QDir().mkpath(TestFolder() + "/lists");
        WriteFileBytes(m3u, ("#EXTM3U\n" + song + "\n").toUtf8());
        files.append(m3u);
    }
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    TestMessages().Answer({Msg::IdNo});
    window.fileLists = {files};
    doc->OnImportPlaylist();
    EXPECT_EQ(doc->GetLeftView()->PlaylistNames(), (QStringList{"first", "second", "third"}));
    for (const char* name : {"first", "second", "third"}) {
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(window.Root());
        ASSERT_TRUE(playlist.LoadByName(name));
        EXPECT_EQ(playlist.Entries(), QStringList{window.Root() + "/music/" + name + ".wav"});
    }
}

TEST(TuneLibraryDoc, ImportWithYesKeepsEachPlaylistToItsOwnEntries)
{
    LibraryWindow window;
    const QString tree = TestFolder() + "/found";
    const QString a = WriteLibraryWave(window.Root() + "/music/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/b.wav", 441);
    const QString c = WriteLibraryWave(window.Root() + "/music/c.wav", 441);
    // Two XML playlists, written as the library writes them, and an M3U deeper down.
    QDir().mkpath(TestFolder() + "/source");
    for (const auto& [name, entry] : {std::pair{"one", a}, std::pair{"two", b}}) {
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(TestFolder() + "/source");
        playlist.Entries() = {entry};
        ASSERT_TRUE(playlist.Save(name));
        QDir().mkpath(tree + "/sub");
        ASSERT_TRUE(QFile::copy(playlist.PlaylistPath(name), tree + "/" + name + ".xml"));
    }
    WriteFileBytes(tree + "/sub/three.m3u", (c + "\n").toUtf8());
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    TestMessages().Answer({Msg::IdYes});
    window.folders = {tree};
    doc->OnImportPlaylist();
    const std::pair<const char*, QString> expected[] = {{"one", a}, {"two", b}, {"three", c}};
    for (const auto& [name, entry] : expected) {
        SCOPED_TRACE(name);
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(window.Root());
        ASSERT_TRUE(playlist.LoadByName(name));
        EXPECT_EQ(playlist.Entries(), QStringList{entry});
    }
}

// File > Open, a drop and the command line hand any ".xml" to the library's template. Only a
// tune database (or a file named as one) opens as the library; the library's own playlist opens as
// that playlist in the library; every other file is refused with a message. No file is ever renamed
// or written.
TEST(TuneLibraryDoc, XmlFilesOpenedFromOutsideAreNeverTakenOver)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/a.wav", 441);
    CXMLPlayList road;
    road.SetLibraryFolder(window.Root());
    road.Entries() = {a};
    ASSERT_TRUE(road.Save("Road"));
    const QString own = road.PlaylistPath("Road");
    const QString lists = TestFolder() + "/lists";
    QDir().mkpath(lists);
    ASSERT_TRUE(QFile::copy(own, lists + "/Road.xml"));
    WriteFileBytes(lists + "/settings.xml",
                   "<?xml version=\"1.0\"?>\n<settings><volume>3</volume></settings>\n");
    WriteFileBytes(lists + "/old library.xml", "<OVTunedb dbVersion=\"9.9\"><Tune/></OVTunedb>");

    struct Case {
        const char* name;
        QString path;
        QString message;  // how the message starts
    };
    const QString notLibrary = " is not an OV Tune Library database, so it cannot be opened";
    const Case cases[] = {
        {"another program's XML", lists + "/settings.xml",
         "ERROR: " + lists + "/settings.xml" + notLibrary},
        {"a database of another version under another name", lists + "/old library.xml",
         "ERROR: " + lists + "/old library.xml" + notLibrary},
        {"a playlist outside the library", lists + "/Road.xml",
         lists + "/Road.xml is a playlist kept outside the OV Tune Library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        const QByteArray bytes = ReadFileBytes(c.path);
        EXPECT_EQ(window.app.OpenDocumentFile(c.path), nullptr);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith(c.message))
            << TestMessages().Texts()[0].toStdString();
        EXPECT_TRUE(window.app.Documents().isEmpty());
        EXPECT_FALSE(window.host.libraryOpen);
        EXPECT_EQ(ReadFileBytes(c.path), bytes);
    }

    // The library's own playlist: the library opens showing it; with the library open (and
    // showing something else) the same library shows it.
    const QByteArray bytes = ReadFileBytes(own);
    COVPlaylistDoc* doc = nullptr;
    for (const char* round : {"library closed", "library open"}) {
        SCOPED_TRACE(round);
        TestMessages().Clear();
        if (doc) doc->SelectAllSongs();
        EXPECT_EQ(window.app.OpenDocumentFile(own), nullptr) << "no document of the playlist";
        EXPECT_TRUE(TestMessages().Shown().empty());
        ASSERT_EQ(window.app.Documents().size(), 1);
        doc = dynamic_cast<COVPlaylistDoc*>(window.app.Documents().first());
        ASSERT_NE(doc, nullptr);
        KillWindowTimer(doc->GetRightView(), CRightView::kEmptyOfferTimer);
        EXPECT_EQ(doc->PathName(), window.DatabasePath());
        EXPECT_EQ(doc->GetRightView()->ShownPlaylist(), "Road");
        EXPECT_TRUE(window.host.libraryOpen);
    }
    ASSERT_TRUE(window.Close(doc));
    EXPECT_EQ(ReadFileBytes(own), bytes);
    for (const QString& folder : {window.Root(), lists, QFileInfo(own).absolutePath()})
        EXPECT_TRUE(QDir(folder).entryList({"*damaged*"}).isEmpty()) << folder.toStdString();
}

// A playlist imported under a name the library already has (in any letter case) gets the next
// free name; the existing playlist keeps its tracks.
TEST(TuneLibraryDoc, ImportUnderATakenNameKeepsTheExistingPlaylist)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/a.wav", 441);
    const QString b = WriteLibraryWave(window.Root() + "/music/b.wav", 441);
    const QString c = WriteLibraryWave(window.Root() + "/music/c.wav", 441);
    for (const auto& [name, entries] :
         {std::pair{"Mix", QStringList{a}}, std::pair{"road", QStringList{b}}}) {
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(window.Root());
        playlist.Entries() = entries;
        ASSERT_TRUE(playlist.Save(name));
    }
    const QString lists = TestFolder() + "/lists";
    QDir().mkpath(lists + "/more");
    WriteFileBytes(lists + "/Mix.m3u", (c + "\n").toUtf8());
    WriteFileBytes(lists + "/ROAD.m3u", (c + "\n").toUtf8());
    WriteFileBytes(lists + "/more/Mix.m3u", (a + "\n" + c + "\n").toUtf8());
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    TestMessages().Answer({Msg::IdNo});
    window.fileLists = {{lists + "/Mix.m3u", lists + "/ROAD.m3u", lists + "/more/Mix.m3u"}};
    doc->OnImportPlaylist();
    const std::pair<const char*, QStringList> expected[] = {
        {"Mix", {a}}, {"road", {b}}, {"Mix1", {c}}, {"ROAD1", {c}}, {"Mix2", {a, c}}};
    for (const auto& [name, entries] : expected) {
        SCOPED_TRACE(name);
        CXMLPlayList playlist;
        playlist.SetLibraryFolder(window.Root());
        ASSERT_TRUE(playlist.LoadByName(name));
        EXPECT_EQ(playlist.Entries(), entries);
    }
    EXPECT_EQ(doc->GetLeftView()->PlaylistNames().size(), 5);
}

// File > Export Playlist... exports the playlist selected in the tree (with a library item
// selected there is nothing to export).
TEST(TuneLibraryDoc, ExportPlaylistCommandWritesTheSelectedPlaylist)
{
    LibraryWindow window;
    const QString a = WriteLibraryWave(window.Root() + "/music/a.wav", 441);
    CXMLPlayList road;
    road.SetLibraryFolder(window.Root());
    road.Entries() = {a};
    ASSERT_TRUE(road.Save("Road"));
    COVPlaylistDoc* doc = window.Open();
    ASSERT_NE(doc, nullptr);
    const QString out = TestFolder() + "/out/Road.m3u8";
    QDir().mkpath(TestFolder() + "/out");
    window.saveFiles = {out};
    doc->SelectAllSongs();
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kExport));
    EXPECT_EQ(window.saveFiles.size(), 1u) << "not asked: no playlist is selected";
    doc->SelectPlaylist("Road");
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kExport));
    EXPECT_TRUE(TestMessages().Shown().empty());
    CXMLPlayList back;
    ASSERT_EQ(back.Import(out), 1);
    EXPECT_EQ(back.Entries(), QStringList{a});

    // The first export proposes the music folder, never the process's working folder; the next
    // one the folder the last one went to, while that folder is there.
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kExport));
    ASSERT_TRUE(QDir(TestFolder() + "/out").removeRecursively());
    ASSERT_TRUE(RouteCommand(*doc, LibCmd::kExport));
    ASSERT_EQ(window.proposedSaves.size(), 3);
    const QString inMusic = QDir(MyMusicFolder()).filePath("Road.cue");
    EXPECT_TRUE(QFileInfo(inMusic).isAbsolute()) << inMusic.toStdString();
    EXPECT_EQ(window.proposedSaves[0], inMusic);
    EXPECT_EQ(window.proposedSaves[1], TestFolder() + "/out/Road.cue");
    EXPECT_EQ(window.proposedSaves[2], inMusic);
}
