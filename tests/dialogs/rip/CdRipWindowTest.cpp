// tests/dialogs/rip/CdRipWindowTest.cpp — the CD Ripper window on the test image: its rows, format
// choices, polling, CDDB naming against the test's own server (hostile names included), Reset
// Names, folders, one-file mode with markers and peak file, the overwrite rename reaching the
// playlist and the opened documents, cancel, and Close while a rip runs.
#include "dialogs/rip/CdRipDialog.h"
#include "dialogs/rip/CdRipServices.h"
#include "discs/CdAccess.h"
#include "engine/PeakFile.h"
#include "library/XmlPlayList.h"
#include "platform/controls/ColoredListCtrl.h"
#include "platform/messages/MessageBox.h"
#include "platform/profile/Profile.h"
#include "tests/discs/CdImageFixture.h"
#include "tests/discs/CddbFixture.h"
#include "tests/discs/CddbTestServer.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Google Test has no readable output for a QString, so texts go through std::string where a
// failure should show them.
std::string WindowS(const QString& s)
{
    return s.toStdString();
}

// The window on the image with services that record what the window asks of the program.
struct RipWindow {
    CdImage image = MakeCdImage(TestFolder());
    CdRipAppSettings settings;
    QStringList opened;
    QStringList sounds;
    QStringList playlists;
    QPointer<CCDRip> window;
    // The services are global to the program, hence the need to keep the ones found here.
    CdRipServices previousServices;  // put back when the window goes

    // Settings, services, drive list and stored path are in place before the window is created,
    // because it may use them while it opens. A test that needs other profile values must write
    // them before constructing RipWindow.
    explicit RipWindow(bool autoLookup = false)
    {
        settings.autoLookup = autoLookup;
        settings.useSounds = true;
        settings.chimePath = TestFolder() + QStringLiteral("/Chime.wav");
        settings.tuneLibraryRoot = TestFolder() + QStringLiteral("/library/");
        QDir().mkpath(settings.tuneLibraryRoot);
        CdRipServices services;
        // Hands out the settings as they are at the time of the call, so a test can still change
        // w.settings after the window has opened, as those for nameTemplate and openFiles do.
        services.settings = [this] { return settings; };
        // The recording services capture this, so the RipWindow has to stay where it was built and
        // live until the old services are back.
        services.openDocument = [this](const QString& p) { opened.append(p); };
        services.playSound = [this](const QString& p) { sounds.append(p); };
        services.showPlaylist = [this](const QString& name) { playlists.append(name); };
        previousServices = SetCdRipServices(std::move(services));
        SetCdImageDrivesForTests({image.cue});
        WriteProfileString(QStringLiteral("CDRip"), QStringLiteral("Path"), Base());
        QDir().mkpath(Base());
        // Cleared before the window opens, so messages from the opening itself still count and
        // older ones do not.
        TestMessages().Clear();
        window = new CCDRip;
        // The creator registers the window in the global; closing the window resets it to null,
        // which the closing tests check.
        g_pCdRip = window;
        window->show();
        window->ReadDisc();
    }
    ~RipWindow()
    {
        // A window that closed itself has already cleared the QPointer, and deleting null does
        // nothing. A living one goes before its services are taken away.
        delete window.data();
        SetCdImageDrivesForTests({});
        // Hooks set by the tests capture the window's address, so none may remain after it.
        SetCdReadHookForTests({});
        SetCdRipServices(std::move(previousServices));
    }
    static QString Base() { return TestFolder() + QStringLiteral("/rips"); }
    // Column 0 holds the editable name, and rows count from zero: row 0 is track 1.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < window->TrackList()->topLevelItemCount(); ++row)
            names.append(window->TrackList()->topLevelItem(row)->text(0));
        return names;
    }
    QStringList Times() const
    {
        QStringList times;
        for (int row = 0; row < window->TrackList()->topLevelItemCount(); ++row)
            times.append(window->TrackList()->topLevelItem(row)->text(1));
        return times;
    }
    // The old selection is dropped first, so exactly the given rows are selected. Rows count from
    // zero.
    void Select(std::initializer_list<int> rows)
    {
        window->TrackList()->clearSelection();
        for (int row : rows) window->TrackList()->topLevelItem(row)->setSelected(true);
    }
    // Points the stored CDDB settings at the test's server; call it before a lookup.
    void UseCddb(int port)
    {
        CddbSettings s = LocalCddb(port);
        s.Write();
    }
};

// Plays a server that knows one disc: the query gets an exact match in "rock", and the read gets
// the record. Titles are keyed from zero, so key 2 names track 3. The returned function holds its
// own copies and can outlive the arguments.
CddbTestServer::Answer WindowAnswers(QByteArray dtitle, std::map<int, QByteArray> titles)
{
    return [dtitle, titles](const QString& command) -> QByteArray {
        if (command.startsWith(QLatin1String("cddb query"))) return ExactMatch("rock", dtitle);
        if (command.startsWith(QLatin1String("cddb read")))
            return ReadReply("rock", XmcdRecord(dtitle, titles));
        // Anything but a query or a read is refused, so an unexpected command cannot pass for a
        // success.
        return "500 Command syntax error.\r\n";
    };
}

// Every file and folder under root.
QStringList EntriesUnder(const QString& root)
{
    // Hidden entries are included, so a file whose name begins with a dot is found as well.
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries.append(it.next());
    return entries;
}

}  // namespace

TEST(CdRipWindow, TheDiscsTracksDataTrackAndTotalTimeAreShown)
{
    RipWindow w;
    ASSERT_EQ(w.window->Drives().size(), 1u);
    EXPECT_TRUE(w.window->DiscPresent());
    EXPECT_EQ(w.Names(), (QStringList{"01 Track", "02 Track", "Data track 03"}));
    // The data track shows a size in place of a time. The format pads to eight characters with one
    // decimal, so 70.56 becomes four spaces and 70.6.
    EXPECT_EQ(w.Times(), (QStringList{"0:01", "0:00", QString::asprintf("%8.1f KB", 70.56)}));
    EXPECT_EQ(w.window->TotalTimeText()->text(), QStringLiteral("Total Time: 0:04"));
    EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(w.window->PlayButton()->text(), QStringLiteral("Play Tracks"));
}

TEST(CdRipWindow, MpThreeAtOpeningTurnsOneFileOffAndEitherRadioUnchecksIt)
{
    // Both options are stored as on before the window opens, a pair it has to resolve: MP3 wins
    // and one-file mode is switched off.
    WriteProfileInt(QStringLiteral("CDRip"), QStringLiteral("RipToMP3"), 1);
    WriteProfileInt(QStringLiteral("CDRip"), QStringLiteral("RipToOneFile"), 1);
    RipWindow w;
    EXPECT_FALSE(w.window->OneFileCheck()->isChecked());
    EXPECT_FALSE(w.window->OneFileCheck()->isEnabled());
    w.window->WaveRadio()->click();
    EXPECT_TRUE(w.window->OneFileCheck()->isEnabled());
    w.window->OneFileCheck()->setChecked(true);
    // Wave is already selected, so this click changes no radio button, yet it still unchecks
    // one-file mode. A handler that reacts only to a changed state would miss it.
    w.window->WaveRadio()->click();
    EXPECT_FALSE(w.window->OneFileCheck()->isChecked());
}

TEST(CdRipWindow, PollingFindsADiscArrivingAndLeavingAndSkipsWhileBusy)
{
    RipWindow w;
    const QString bin = TestFolder() + QStringLiteral("/disc.bin");
    // Moving the data away while the cue sheet stays makes the disc unreadable although its drive
    // is still listed.
    QFile::rename(bin, bin + ".away");
    w.window->ReadDisc();
    EXPECT_FALSE(w.window->DiscPresent());
    EXPECT_EQ(WindowS(w.window->StatusText()->text()),
              "ERROR: Could not open the CD drive. It might be in use by another program.");
    QFile::rename(bin + ".away", bin);
    // Polling alone notices the returned disc and fills the rows again, without a call to
    // ReadDisc.
    w.window->PollDisc();
    EXPECT_TRUE(w.window->DiscPresent());
    EXPECT_EQ(w.Names().size(), 3);
    // This time the cue sheet itself goes, and the poll has to clear the disc and report the
    // error.
    QFile::remove(w.image.cue);
    w.window->PollDisc();
    EXPECT_FALSE(w.window->DiscPresent());
    EXPECT_EQ(w.window->StatusText()->text(),
              QStringLiteral(
                  "ERROR: Could not open the CD drive. It might be in use by another program."));
}

TEST(CdRipWindow, CddbNamesTheTracksAndResetNamesKeepsTitlesByTrack)
{
    RipWindow w;
    // The server has no title for the second track, which leaves a gap for the lookup to handle.
    CddbTestServer server(WindowAnswers("Band / Album", {{0, "One"}, {2, "Three"}}));
    w.UseCddb(server.Port());
    w.window->TrackList()->topLevelItem(1)->setText(0, QStringLiteral("Mine"));
    ASSERT_TRUE(w.window->CddbLookup());
    EXPECT_EQ(w.window->ArtistEdit()->text(), QStringLiteral("Band"));
    EXPECT_EQ(w.window->DiskTitleEdit()->text(), QStringLiteral("Album"));
    // The edited row keeps "Mine" because no title came for it, and the data track takes its
    // number and title like the others.
    EXPECT_EQ(w.Names(), (QStringList{"01 One", "Mine", "03 Three"}));
    w.window->OnResetNames();
    // Reset drops the edit but not the looked-up titles: a track with a title returns to it, and
    // the second falls back to its default name.
    EXPECT_EQ(w.Names(), (QStringList{"01 One", "02 Track", "03 Three"}));
}

TEST(CdRipWindow, CddbTextsInUtf8OrLatin1NameTheTracksAlike)
{
    struct Case {
        const char* name;
        QByteArray dtitle;
        QByteArray title;
    };
    // The literals are split because a hex escape takes in all hex digits that follow: written
    // together, the b of "but" would become part of the escape before it.
    const Case cases[] = {
        {"UTF-8",
         "Bj\xc3\xb6rk / D\xc3\xa9"
         "but",
         "\xc3\x9c"
         "ber \xe2\x82\xac"},
        {"Latin-1",
         "Bj\xf6rk / D\xe9"
         "but",
         "\xdc"
         "ber \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipWindow w;
        CddbTestServer server(WindowAnswers(c.dtitle, {{0, c.title}}));
        w.UseCddb(server.Port());
        ASSERT_TRUE(w.window->CddbLookup());
        EXPECT_EQ(w.window->ArtistEdit()->text(), QStringLiteral("Björk"));
        EXPECT_EQ(w.window->DiskTitleEdit()->text(), QStringLiteral("Début"));
        // The euro sign tells how the second case is decoded: byte 0x80 is a control character in
        // strict Latin-1 but the euro sign in Windows-1252.
        EXPECT_EQ(w.Names()[0], QStringLiteral("01 Über €"));
    }
}

TEST(CdRipWindow, ALookupThatFindsNothingOrFailsKeepsTheNames)
{
    RipWindow w;
    {
        // This server answers, but knows no such disc; the closed port below stands for a server
        // that cannot be reached at all.
        CddbTestServer server([](const QString&) { return NoMatch(); });
        w.UseCddb(server.Port());
        EXPECT_FALSE(w.window->CddbLookup());
    }
    w.UseCddb(CddbTestServer::ClosedPort());
    EXPECT_FALSE(w.window->CddbLookup());
    ASSERT_EQ(TestMessages().Texts().size(), 2u);
    EXPECT_EQ(TestMessages().Texts()[0],
              QStringLiteral("CDDB lookup failed. Could not get track information for this disc."));
    // For the failed connection only the presence of a message is checked, not its wording.
    EXPECT_FALSE(TestMessages().Texts()[1].isEmpty());
    EXPECT_EQ(w.Names(), (QStringList{"01 Track", "02 Track", "Data track 03"}));
}

TEST(CdRipWindow, HostileCddbNamesStayInsideTheBasePath)
{
    RipWindow w;
    // The record's title is split at " / " into artist "../.." and title "a/b", which become the
    // folders "-" and "a-b". The track titles are a bare "..", one with characters unfit for file
    // names and a control character, and one that climbs out of its folder.
    CddbTestServer server(
        WindowAnswers("../.. / a/b", {{0, ".."}, {1, "<x>:y\x01z"}, {2, "../../escape"}}));
    w.UseCddb(server.Port());
    // With the title alone as the template no track number stands in front, so each file name
    // begins with the server's own text.
    w.settings.nameTemplate = QStringLiteral("<Title>");
    ASSERT_TRUE(w.window->CddbLookup());
    w.window->UseDiskNamesCheck()->setChecked(true);
    w.window->RipAllCheck()->setChecked(true);
    TestMessages().Answer({Msg::IdYes});  // create the folders
    w.window->OnRip();
    EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Done"));
    const QString root = QDir::cleanPath(TestFolder());
    // The search covers the whole test folder and not just the rips folder, so a file that climbed
    // out of the base path would turn up here.
    for (const QString& entry : EntriesUnder(root)) {
        const QString clean = QDir::cleanPath(entry);
        // Every ripped file lies in the one folder the artist and title made.
        if (clean.endsWith(".wav")) {
            EXPECT_EQ(QFileInfo(clean).dir().absolutePath(),
                      RipWindow::Base() + QStringLiteral("/-/a-b"))
                << WindowS(clean);
        }
    }
    EXPECT_EQ(w.window->RippedFiles().size(), 3);
    // The reported paths are checked too, which also covers a file written outside the folder
    // searched above.
    for (const QString& file : w.window->RippedFiles())
        EXPECT_TRUE(file.startsWith(RipWindow::Base() + QStringLiteral("/-/a-b/")))
            << WindowS(file);
    // Angle brackets turn into round ones, and the colon and the control character into
    // underscores: "<x>:y", 0x01, "z" gives "(x)_y_z".
    EXPECT_TRUE(QFileInfo::exists(RipWindow::Base() + QStringLiteral("/-/a-b/(x)_y_z.wav")));
    // The title ".." has nothing usable left and becomes a single underscore.
    EXPECT_TRUE(QFileInfo::exists(RipWindow::Base() + QStringLiteral("/-/a-b/_.wav")));
    // Slashes become dashes and the leading dots go: "../../escape" ends as "-..-escape".
    EXPECT_TRUE(QFileInfo::exists(RipWindow::Base() + QStringLiteral("/-/a-b/-..-escape.wav")));
}

TEST(CdRipWindow, ARipWritesThePlaylistChimesAndOpensTheRenamedFile)
{
    RipWindow w;
    w.settings.openFiles = true;
    w.window->DiskTitleEdit()->setText(QStringLiteral("Album"));
    const QString old = RipWindow::Base() + QStringLiteral("/01 Track.wav");
    // A file already lies where track 1 would go, which brings up the overwrite question.
    WriteFileBytes(old, "old");
    const QString renamed = RipWindow::Base() + QStringLiteral("/renamed.wav");
    // Stands in for the save dialog and gives the new name at once, so the test does not wait for
    // a user.
    w.window->Ripper().m_chooseSaveName = [&](const QString&, const QString&, const QString&) {
        return renamed;
    };
    // No to overwriting leads to the choice of another name.
    TestMessages().Answer({Msg::IdNo});
    w.Select({0, 1});
    w.window->OnRip();
    // The chosen name has to replace the planned one everywhere: in the ripped list, the opened
    // documents and the playlist, in track order.
    const QStringList expected{renamed, RipWindow::Base() + QStringLiteral("/02 Track.wav")};
    EXPECT_EQ(w.window->RippedFiles(), expected);
    EXPECT_EQ(w.opened, expected);
    EXPECT_EQ(w.sounds, QStringList{w.settings.chimePath});
    EXPECT_EQ(w.playlists, QStringList{QStringLiteral("Album")});
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(w.settings.tuneLibraryRoot);
    ASSERT_TRUE(playlist.LoadByName(QStringLiteral("Album")));
    EXPECT_EQ(playlist.Entries(), expected);
    // The existing file must keep its content, while the audio of track 1 lands in the renamed
    // one.
    EXPECT_EQ(ReadFileBytes(old), QByteArray("old"));
    EXPECT_EQ(DataBytes(renamed), w.image.TrackBytes(1));
}

TEST(CdRipWindow, APlaylistThatCannotBeSavedUnderItsNameGetsANumberedOne)
{
    RipWindow w;
    // With neither artist nor title the playlist's name falls back to "CDRip", the name blocked
    // below.
    w.window->ArtistEdit()->setText(QString());
    w.window->DiskTitleEdit()->setText(QString());
    CXMLPlayList probe;
    probe.SetLibraryFolder(w.settings.tuneLibraryRoot);
    QDir().mkpath(probe.PlaylistPath(QStringLiteral("CDRip")));  // a folder in the file's place
    w.Select({1});
    w.window->OnRip();
    // The save under "CDRip" fails on the folder, so the name gets a number and the window is told
    // the name really used.
    EXPECT_EQ(w.playlists, QStringList{QStringLiteral("CDRip1")});
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(w.settings.tuneLibraryRoot);
    ASSERT_TRUE(playlist.LoadByName(QStringLiteral("CDRip1")));
    EXPECT_EQ(playlist.Entries().size(), 1);
}

TEST(CdRipWindow, OneFileModeWritesTheDiskTitleFileWithMarkersAndPeakFile)
{
    RipWindow w;
    w.window->DiskTitleEdit()->setText(QStringLiteral("Whole"));
    w.window->OneFileCheck()->setChecked(true);
    w.window->RipAllCheck()->setChecked(true);
    w.window->OnRip();
    const QString path = RipWindow::Base() + QStringLiteral("/Whole.wav");
    EXPECT_EQ(w.window->RippedFiles(), QStringList{path});
    // The single file holds the whole image, data track included, in disc order.
    EXPECT_EQ(DataBytes(path), w.image.bin);
    // Sized for the largest number of markers, since ReadMarkers is given no length for the array.
    WAVEMARKER markers[kMaxWaveMarkers];
    int count = 0;
    ASSERT_TRUE(CPeakFile().ReadMarkers(path, markers, &count));
    ASSERT_EQ(count, 3);
    const char* labels[] = {"01 Track", "02 Track", "Data track 03"};
    for (int t = 1; t <= 3; ++t) {
        // Marker positions are byte offsets into the audio: the track's start frame times the
        // bytes of a frame. Tracks count from 1 and the array from 0.
        EXPECT_EQ(markers[t - 1].position, CdImageLayout::StartFrame(t) * kCdFrameBytes);
        EXPECT_STREQ(markers[t - 1].label, labels[t - 1]);
    }
}

TEST(CdRipWindow, FoldersFromArtistAndTitleAreMadeAfterTheQuestion)
{
    struct Case {
        const char* name;
        const char* artist;
        const char* title;
        const char* folder;
    };
    const Case cases[] = {
        {"both", "Band", "Album", "/Band/Album"},
        {"artist only", "Band", "", "/Band"},
        {"neither", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RipWindow w;
        w.window->UseDiskNamesCheck()->setChecked(true);
        w.window->ArtistEdit()->setText(QString::fromLatin1(c.artist));
        w.window->DiskTitleEdit()->setText(QString::fromLatin1(c.title));
        // An answer is queued only where a folder has to be made. With neither name the files go
        // to the base folder, which exists, so no question may come.
        if (*c.folder) TestMessages().Answer({Msg::IdYes});
        w.Select({1});
        w.window->OnRip();
        const QString file = RipWindow::Base() + QString::fromLatin1(c.folder) + "/02 Track.wav";
        EXPECT_EQ(w.window->RippedFiles(), QStringList{file});
        // One question covers the whole path, even when both the artist and the title folder are
        // new.
        EXPECT_EQ(TestMessages().Shown().size(), *c.folder ? 1u : 0u);
        // The folders are removed after each case; otherwise "/Band" would be left from the first
        // case and the second would have nothing to ask.
        QDir(RipWindow::Base()).removeRecursively();
        QDir().mkpath(RipWindow::Base());
    }
}

TEST(CdRipWindow, CancelStopsTheRipWithoutPlaylistOrChime)
{
    RipWindow w;
    CCDRip* window = w.window;
    // The hook sees each sector as it is read. At sector 26 it queues a second OnRip, which
    // cancels while a rip is running. The call is queued so that it runs in the window's thread
    // from the event loop.
    SetCdReadHookForTests([window](int32_t lsn) {
        if (lsn == 26)
            QMetaObject::invokeMethod(
                window, [window] { window->OnRip(); }, Qt::QueuedConnection);
        // Slowed reads keep the rip from finishing before the queued cancel has been handled.
        if (lsn >= 26) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    });
    w.window->RipAllCheck()->setChecked(true);
    // Returns only when the rip has ended; events are handled meanwhile, which is how the cancel
    // gets through.
    w.window->OnRip();
    EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Canceled"));
    EXPECT_TRUE(w.playlists.isEmpty());
    EXPECT_TRUE(w.sounds.isEmpty());
    EXPECT_FALSE(w.window->Busy());
    EXPECT_EQ(w.window->RipButton()->text(), QStringLiteral("Rip Tracks"));
    // No partial file of the second track may be left behind.
    EXPECT_FALSE(QFileInfo::exists(RipWindow::Base() + QStringLiteral("/02 Track.wav")));
}

namespace {

// Rips every track and, once the read reaches sector 26 (reads then slowed), closes the window
// through close from the event loop; the window outlives its rip's loop and goes after it, with
// no chime.
void CloseDuringARip(RipWindow& w, const std::function<void(CCDRip*)>& close)
{
    CCDRip* window = w.window;
    SetCdReadHookForTests([window, close](int32_t lsn) {
        if (lsn == 26)
            QMetaObject::invokeMethod(
                window, [window, close] { close(window); }, Qt::QueuedConnection);
        if (lsn >= 26) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    });
    w.window->RipAllCheck()->setChecked(true);
    w.window->OnRip();
    // Closing must not delete the window at once, because OnRip is one of its own methods and has
    // yet to return through it.
    ASSERT_FALSE(w.window.isNull()) << "still on the stack of its command";
    // The global is already cleared although the object still exists, so nobody can reach the
    // closing window through it.
    EXPECT_EQ(g_pCdRip, nullptr);
    // Deferred deletions wait for an event loop that the test does not run, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.window.isNull());
    EXPECT_TRUE(w.sounds.isEmpty());
}

}  // namespace

TEST(CdRipWindow, CloseDuringARipCancelsAndDestroysTheWindowAfterTheLoop)
{
    RipWindow w;
    CloseDuringARip(w, [](CCDRip* window) { window->close(); });
    EXPECT_EQ(GetProfileString(QStringLiteral("CDRip"), QStringLiteral("Path"), QString()),
              RipWindow::Base());
}

// Escape closes the window as its Close does, from whichever control has the focus, and during
// a rip it first stops the rip safely.
TEST(CdRipWindow, EscapeClosesTheWindowAsCloseDoes)
{
    const auto pressEscape = [](QWidget* target) {
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        // The press may already have closed the window, but its deletion is deferred, so the
        // target still exists for the release.
        QCoreApplication::sendEvent(target, &release);
    };
    // Each round opens a new window, since the Escape of the round before has closed the last one.
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        RipWindow w;
        CCDRip* window = w.window;
        // The track list, an edit field, the drive list and the window itself may treat keys
        // differently; Escape has to get past all four.
        QWidget* const targets[] = {window->TrackList(), window->ArtistEdit(), window->DriveList(),
                                    window};
        pressEscape(targets[control]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.window.isNull());
        EXPECT_EQ(g_pCdRip, nullptr);
    }

    RipWindow w;
    CloseDuringARip(w, [&pressEscape](CCDRip* window) { pressEscape(window->TrackList()); });
}

// Play during a rip is a stop that clears busy at once; the rip's loop is still on the stack
// and its worker may still be ending. A Close that follows waits for the loop as it would during
// the rip, and a Rip that follows only cancels: it never sets up a rip beside the running one.
TEST(CdRipWindow, AfterPlayStoppedARipCloseAndRipWaitForTheRipsLoop)
{
    struct Case {
        const char* name;
        bool close;
    };
    const Case cases[] = {{"Close", true}, {"Rip", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the round before would bring up the overwrite question, and this test expects
        // no message. RipWindow makes the folder again.
        QDir(RipWindow::Base()).removeRecursively();
        RipWindow w;
        CCDRip* window = w.window;
        const bool close = c.close;
        SetCdReadHookForTests([window, close](int32_t lsn) {
            if (lsn == 26)
                QMetaObject::invokeMethod(
                    window,
                    [window, close] {
                        // Play and the second command run in one queued call, so the rip's loop
                        // gets no chance to end between them.
                        window->OnPlay();
                        if (close)
                            window->close();
                        else
                            window->OnRip();
                    },
                    Qt::QueuedConnection);
            if (lsn >= 26) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return true;
        });
        w.window->RipAllCheck()->setChecked(true);
        w.window->OnRip();
        ASSERT_FALSE(w.window.isNull()) << "still on the stack of its command";
        EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Canceled"));
        EXPECT_FALSE(w.window->Busy());
        // Close gives up the global at once; the Rip case leaves the window open and registered.
        EXPECT_EQ(g_pCdRip, c.close ? nullptr : window);
        EXPECT_TRUE(w.playlists.isEmpty());
        // A second rip being set up could have asked about existing files or complained about the
        // selection; silence shows that OnRip did no more than cancel.
        EXPECT_TRUE(TestMessages().Texts().empty());
        EXPECT_FALSE(QFileInfo::exists(RipWindow::Base() + QStringLiteral("/02 Track.wav")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The deferred deletion takes the window in the Close case, and in the Rip case there must
        // be none.
        EXPECT_EQ(w.window.isNull(), c.close);
        SetCdReadHookForTests({});
    }
}

TEST(CdRipWindow, NoSelectionAndAnEditedEmptyOrColonNameAreHandled)
{
    RipWindow w;
    // Rip All is off, so an empty selection leaves nothing to rip and has to be reported.
    w.window->TrackList()->clearSelection();
    w.window->OnRip();
    EXPECT_EQ(
        TestMessages().Texts(),
        std::vector<QString>{QStringLiteral(
            "No Tracks are selected. Please select a track to rip or choose Rip All Tracks")});
    // Setting the text acts like an edit by the user: an empty name returns to the default and a
    // colon becomes an underscore, as file names need.
    w.window->TrackList()->topLevelItem(0)->setText(0, QString());
    w.window->TrackList()->topLevelItem(1)->setText(0, QStringLiteral("a:b"));
    EXPECT_EQ(w.Names().mid(0, 2), (QStringList{"01 Track", "a_b"}));
}

TEST(CdRipWindow, LongNamesAreCutToTheFileSystemsBytesAtACharacterBoundary)
{
    RipWindow w;
    // 300 three-byte characters: 900 bytes, far within 512 UTF-16 characters. An odd start of
    // two one-byte characters places the 255-byte limit inside a character.
    const QString title = QStringLiteral("ab") + QString(300, QChar(0x4E2D));
    w.window->TrackList()->topLevelItem(0)->setText(0, title);
    w.window->DiskTitleEdit()->setText(QString(200, QChar(0x00E9)));
    w.window->UseDiskNamesCheck()->setChecked(true);
    TestMessages().Answer({Msg::IdYes});  // create the folder
    w.Select({0});
    w.window->OnRip();
    EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Done"));
    ASSERT_EQ(w.window->RippedFiles().size(), 1);
    const QFileInfo file(w.window->RippedFiles().first());
    EXPECT_TRUE(file.isFile());
    const QByteArray name = file.fileName().toUtf8();
    EXPECT_LE(name.size(), 255);
    // 83 characters of three bytes, plus 2 for "ab" and 4 for ".wav", make exactly 255 bytes. The
    // extension is counted in the limit and kept whole.
    EXPECT_EQ(file.fileName(), QStringLiteral("ab") + QString(83, QChar(0x4E2D)) + ".wav");
    // The folder name is cut the same way: 127 characters of two bytes are 254 bytes, and one more
    // would make 256.
    EXPECT_EQ(file.dir().dirName(), QString(127, QChar(0x00E9)));
    // Shortening the name must not affect the audio, which is compared in full.
    EXPECT_EQ(DataBytes(file.filePath()), w.image.TrackBytes(1));
}

// Until a folder is chosen, rips go to the user's music folder, not to wherever the program
// was started from.
TEST(CdRipWindow, RipsGoToTheMusicFolderUntilAFolderIsChosen)
{
    RipWindow rip;
    // RipWindow has just stored a path, so it is deleted before the second window is created; that
    // one then finds no chosen folder.
    DeleteProfileValue(QStringLiteral("CDRip"), QStringLiteral("Path"));
    CCDRip fresh;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    ASSERT_FALSE(music.isEmpty());
    EXPECT_EQ(QDir::cleanPath(fresh.BasePath()), QDir::cleanPath(music));
    EXPECT_NE(QDir::cleanPath(fresh.BasePath()), QDir::cleanPath(QDir::currentPath()));
}

TEST(CdRipWindow, WithoutADriveTheWindowSaysWhyAndOffersNothingThatCannotWork)
{
    SetCdImageDrivesForTests({});
    // With the list of test drives empty, a real drive of the machine can appear, and then the
    // case cannot be produced.
    if (!ListCdDrives().empty()) GTEST_SKIP() << "this machine has a CD drive";
    TestMessages().Clear();
    // Created directly, because RipWindow would provide a drive.
    auto* window = new CCDRip;
    window->show();
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{QStringLiteral(
                                          "ERROR: Could not find any CD Drives in the system. ")});
    EXPECT_EQ(window->StatusText()->text(),
              QStringLiteral("No CD drive was found: there is no disc to play, look up or rip."));
    for (const char* name : {"Rip Tracks", "CDDB Lookup"}) {
        // The buttons are searched by caption. Without this flag a changed caption would leave
        // nothing to check and the test would pass unnoticed.
        bool found = false;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(name)) {
                found = true;
                EXPECT_FALSE(b->isEnabled()) << name;
            }
        EXPECT_TRUE(found) << name;
    }
    delete window;
}

TEST(CdRipWindow, CancelEndsALookupOfADrippingServerAndTheWindowStaysResponsive)
{
    RipWindow w;
    std::unique_ptr<CddbTestServer> server = CddbTestServer::Dripping(200);
    w.UseCddb(server->Port());
    // The lookup's deadline (10 s) lies beyond the Cancel: only Cancel ends it early.
    // The window handles events while the server drips: the click arrives during the lookup.
    bool clicked = false;
    // The timer can fire only if the lookup lets events through. If the lookup blocked, clicked
    // would still be false after it returned.
    QTimer::singleShot(600, w.window, [&] {
        // While a lookup runs, the same button serves as Cancel, and its caption returns
        // afterwards.
        EXPECT_EQ(w.window->LookupButton()->text(), QStringLiteral("Cancel"));
        clicked = true;
        w.window->LookupButton()->click();
    });
    const QStringList names = w.Names();
    TestMessages().Clear();
    EXPECT_FALSE(w.window->CddbLookup());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(w.window->StatusText()->text(), QStringLiteral("Canceled"));
    EXPECT_EQ(w.window->LookupButton()->text(), QStringLiteral("CDDB Lookup"));
    EXPECT_EQ(w.Names(), names);
    // A cancel is the user's own wish, so it shows in the status text and brings up no failure
    // message.
    EXPECT_TRUE(TestMessages().Texts().empty());
}
