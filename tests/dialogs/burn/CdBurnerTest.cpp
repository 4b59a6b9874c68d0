// tests/dialogs/burn/CdBurnerTest.cpp — the audio CD burner window offscreen, its recorders
// being the recorder double and its files real ones.
#include "dialogs/burn/CDBurnPref.h"
#include "dialogs/burn/CdBurner.h"
#include "dialogs/burn/DataBurnOptions.h"
#include "dialogs/burn/ImportSession.h"
#include "dialogs/burn/NewTreeCtrl.h"
#include "discs/burn/BurnerServices.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "platform/controls/LibraryDragData.h"
#include "tests/discs/burn/RecorderDouble.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class TestBurnerServices final : public IBurnerServices {
public:
    void OpenProgressDlg(int, int, const QString& text, bool) override
    {
        ++opened;
        texts << text;
    }
    void SetProgressDlgText(const QString& text) override { texts << text; }
    void CloseProgressDlg() override { ++closed; }
    QStringList texts;
    int opened = 0, closed = 0;
};

// The program's real message boxes for the test's life: each box is answered with OK as soon as
// it shows, and the window it belongs to is noted.
struct RealMessageBoxes {
    QtMessageBoxHandler handler;
    IMessageBoxHandler* previous = SetMessageBoxHandler(&handler);
    std::vector<QWidget*> parents;
    QStringList texts;
    QTimer poll;
    RealMessageBoxes()
    {
        poll.callOnTimeout([this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            parents.push_back(box->parentWidget());
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
    }
    ~RealMessageBoxes() { SetMessageBoxHandler(previous); }
};

// Notes, as the window hides, whether its burning thread is still there.
class HideWatch final : public QObject {
public:
    explicit HideWatch(CCdBurner& window) : m_window(window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) threadAtHide = m_window.BurnThreadRunning();
        return false;
    }
    bool threadAtHide = false;

private:
    CCdBurner& m_window;
};

// A wave list as the program writes it: the 192-byte header, then one 524-byte record a file.
QByteArray WaveList(const QStringList& names)
{
    QByteArray bytes = QByteArray("Wavor WaveList Ver 1.00 1997", 29).leftJustified(192, '\0');
    for (const QString& name : names) bytes += name.toUtf8().leftJustified(524, '\0');
    return bytes;
}

class CdBurnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        m_temp = TestFolder() + "/temp";
        QDir().mkpath(m_temp);
        settings::kTempPath.Write(m_temp);
        m_previous = SetBurnerServices(&m_shell);
        m_layer.drives = {DoubleDrive{}};
    }
    // Whether the burning thread reached its write of a track within the time a busy machine needs.
    bool WaitForTrackWrite()
    {
        return WaitUntil(
            [&] {
                for (const std::string& call : m_layer.Calls())
                    if (call.rfind("TrackAtOnce(", 0) == 0) return true;
                return false;
            },
            20000);
    }
    void TearDown() override
    {
        SetBurnerServices(m_previous);
        settings::kTempPath.Write(QString());
    }
    std::unique_ptr<CCdBurner> Open()
    {
        auto window = std::make_unique<CCdBurner>(nullptr, &m_layer);
        const bool listed = WaitUntil([&] { return window->DriveCombo()->count() > 0; }, 10000);
        EXPECT_TRUE(listed || m_layer.drives.empty());
        return window;
    }
    QString Tone(const QString& name, double seconds, int rate = 44100, int channels = 2)
    {
        const QString path = TestFolder() + "/" + name;
        EXPECT_TRUE(RunFormatTool(
            "sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16",
                    path, "synth", QString::number(seconds), "sine", "440"}));
        return path;
    }
    RecorderDouble m_layer;
    TestBurnerServices m_shell;
    IBurnerServices* m_previous = nullptr;
    QString m_temp;
};

TEST_F(CdBurnerTest, DriveListAndDiscText)
{
    auto window = Open();
    EXPECT_EQ(window->DriveCombo()->itemText(0), "Writer 1 ACME");
    EXPECT_EQ(window->DiscText(), "CD-R, Blank, DISC");
    EXPECT_EQ(window->CapacityFrames(), 700'000'000 / 2352);
}

TEST_F(CdBurnerTest, NoRecorderShowsString355)
{
    m_layer.drives.clear();
    auto window = std::make_unique<CCdBurner>(nullptr, &m_layer);
    EXPECT_TRUE(WaitUntil([] { return !TestMessages().Shown().empty(); }, 10000));
    EXPECT_EQ(TestMessages().Texts().front(),
              "ERROR: Could not find any CD recorders in your system. ");
    // The window says why Burn CD is off.
    EXPECT_FALSE(window->BurnButton()->isEnabled());
    EXPECT_EQ(
        window->DiscText(),
        QString::fromUtf8("No CD recorder was found: choose \"Image file\u2026\" to burn a CD "
                          "image."));
}

TEST_F(CdBurnerTest, RowsTotalsAndLimits)
{
    auto window = Open();
    const QString t = Tone("t60.wav", 60);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->AddTrackFile(t, "x", "Ann"));
    EXPECT_EQ(window->TotalFrames(), 13'500);
    EXPECT_EQ(window->TotalTimeText(), "03:00.000");       // minutes:seconds, seconds padded
    EXPECT_EQ(window->RowText(0, CCdBurner::kName), "x");  // the caller's title
    EXPECT_EQ(window->RowText(0, CCdBurner::kArtist), "Ann");
    EXPECT_FALSE(window->AddTrackFile(TestFolder(), "", ""));  // a folder
    EXPECT_FALSE(window->AddTrackFile(TestFolder() + "/none.wav", "", ""));
    const QString s = Tone("short.wav", 0.1);
    while (window->RowCount() < CCdBurner::kMaxTracks) window->AddTrackFile(s, "", "");
    EXPECT_FALSE(window->AddTrackFile(s, "", ""));
    EXPECT_EQ(window->RowCount(), 100);
}

TEST_F(CdBurnerTest, RemoveKeepsFramesPerRowAndMoveKeepsArtist)
{
    auto window = Open();
    const QString a = Tone("a.wav", 1), b = Tone("b.wav", 2), c = Tone("c.wav", 3);
    window->AddTrackFile(a, "", "A");
    window->AddTrackFile(b, "", "B");
    window->AddTrackFile(c, "", "C");
    window->MoveRow(0, 2);  // first onto the third: second place
    EXPECT_EQ(window->RowText(1, CCdBurner::kName), "a");
    EXPECT_EQ(window->RowText(1, CCdBurner::kArtist), "A");
    window->MoveRow(2, 0);
    EXPECT_EQ(window->RowText(0, CCdBurner::kName), "c");
    const int64_t before = window->TotalFrames();
    QFile::remove(b);  // a row whose file is gone is removed all the same
    window->TrackList()->clearSelection();
    for (int r = 0; r < window->RowCount(); ++r)
        if (window->RowText(r, CCdBurner::kName) == "b")
            window->TrackList()->topLevelItem(r)->setSelected(true);
    window->OnRemove();
    EXPECT_EQ(window->RowCount(), 2);
    EXPECT_EQ(window->TotalFrames(), before - 150);
}

TEST_F(CdBurnerTest, LibraryTracksDropped)
{
    auto window = Open();
    const QString a = Tone("a.wav", 1), b = Tone("b.wav", 1), c = Tone("c.wav", 1);
    window->AddLibraryTracks(
        {{a, "Ta", "Ann", "First"}, {b, "Tb", "Bob", "Second"}, {c, "Tc", "Cy", "Third"}});
    ASSERT_EQ(window->RowCount(), 3);
    EXPECT_EQ(window->RowText(2, CCdBurner::kName), "Tc");  // the library's title
    EXPECT_EQ(window->RowText(1, CCdBurner::kArtist), "Bob");
    EXPECT_EQ(window->CdTextPerformer(), "Cy");
    EXPECT_EQ(window->CdTextTitle(), "Third");
}

// The same tracks arriving as a drop from the tune library's list.
TEST_F(CdBurnerTest, LibraryDragDroppedOnTheTrackList)
{
    auto window = Open();
    const QString a = Tone("a.wav", 1), b = Tone("b.wav", 1);
    auto* list = qobject_cast<CDrgListCtrl*>(window->TrackList());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->DropTracks({{a, "Ta", "Ann", "First"}, {b, "Tb", "Bob", "Second"}}));
    ASSERT_EQ(window->RowCount(), 2);
    EXPECT_EQ(window->RowText(0, CCdBurner::kName), "Ta");
    EXPECT_EQ(window->RowText(1, CCdBurner::kArtist), "Bob");
    EXPECT_EQ(window->CdTextPerformer(), "Bob");
    EXPECT_EQ(window->CdTextTitle(), "Second");
}

TEST_F(CdBurnerTest, M3uAndUnknownPlaylists)
{
    auto window = Open();
    const QString a = Tone("a.wav", 1);
    const QString m3u = TestFolder() + "/Party Mix.m3u";
    WriteFileBytes(m3u, ("#EXTM3U\n\n   " + a + "\n#comment\na.wav\n").toUtf8());
    EXPECT_TRUE(window->OpenPlaylistFile(m3u));
    EXPECT_EQ(window->RowCount(), 2);
    EXPECT_EQ(window->CdTextTitle(), "Party Mix");
    EXPECT_EQ(window->RowText(1, CCdBurner::kArtist), "Party Mix");
    EXPECT_FALSE(window->OpenPlaylistFile(TestFolder() + "/list.pls"));
    const QString wls = TestFolder() + "/bad.wls";
    WriteFileBytes(wls, QByteArray(600, 'z'));
    EXPECT_FALSE(window->OpenPlaylistFile(wls));
    EXPECT_EQ(
        TestMessages().Texts().back(),
        "ERROR: Could not read that file. The file may be corrupt or locked by another program");
}

TEST_F(CdBurnerTest, BurnChecksInOrder)
{
    struct CheckCase {
        const char* name;
        std::function<void(DoubleDrive&)> set;
        int recordingMode;
        bool cdText;
        QString text;
    };
    // clang-format off
    const CheckCase cases[] = {
        {"no disc", [](DoubleDrive& d) { d.mediaCode = 14; }, 2, false,
         "ERROR: No Disc in the CDR drive. Please insert a blank CDR"},
        {"not writable", [](DoubleDrive& d) { d.nwaValid = false; }, 2, false,
         "The Media in the CDR drive is not writable. Please insert a Blank CDR"},
        {"not a CD", [](DoubleDrive& d) { d.mediaCode = 5; }, 2, false,
         "ERROR: The disc in the drive is not a CD, This Audio Burner requires a CD format disc."},
        {"no DAO PQ", [](DoubleDrive& d) { d.modes.daoPq = false; }, 0, false,
         "ERROR: Cannot Burn the disc with Disc-At-Once Mode: Not supported by this drive and media. Use the Options dialog to select a different burn mode."},
        {"no DAO raw", [](DoubleDrive& d) { d.modes.daoRawPw = false; }, 0, true,
         "ERROR: Cannot burn the disc with  Disc-At-Once mode: It is not supported by the drive and media. Use the Options dialog to select a different burn mode."},
        {"no TAO", [](DoubleDrive& d) { d.modes.tao = false; }, 2, false,
         "ERROR: Cannot Burn the disc with Track-At-Once mode; Not supported by this drive and media. Use the Options dialog to select a different burn mode."},
        {"no SAO", [](DoubleDrive& d) { d.modes.sao = false; }, 1, false,
         "ERROR: Cannot Burn the disc with Session-At-Once mode. Not supported by the drive with this media. Use the Options dialog to select a different burn mode."},
    };
    // clang-format on
    auto window = Open();
    window->AddTrackFile(Tone("a.wav", 1), "", "");
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_layer.drives = {DoubleDrive{}};
        c.set(m_layer.drives[0]);
        BurnSettings s;
        s.recordingMode = c.recordingMode;
        s.writeCdText = c.cdText;
        m_shell.StoreSettings(s);
        TestMessages().Clear();
        EXPECT_FALSE(window->OnBurn());
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_EQ(TestMessages().Texts()[0], c.text);
        EXPECT_FALSE(window->IsBurning());
    }
}

TEST_F(CdBurnerTest, BurnConvertsBurnsAndDeletesTemps)
{
    auto window = Open();
    window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", "Ann");
    window->AddTrackFile(Tone("cd.wav", 1), "", "Bob");
    std::vector<int> finished;
    QObject::connect(window.get(), &CCdBurner::burnFinished,
                     [&finished](int failed) { finished.push_back(failed); });
    ASSERT_TRUE(window->OnBurn());
    EXPECT_TRUE(window->IsBurning());
    EXPECT_TRUE(WaitUntil([&] { return !finished.empty(); }, 20000));
    WaitUntil([] { return false; }, 100);
    ASSERT_EQ(int(finished.size()), 1);
    EXPECT_EQ(finished[0], 0);
    EXPECT_FALSE(window->IsBurning());
    EXPECT_EQ(
        TestMessages().Texts().back(),
        "SUCCESS: The CD has been burned successfully. Please remove the disc from the drive");
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
    const auto calls = m_layer.Calls();
    int writes = 0;
    for (const std::string& call : calls) writes += call.rfind("TrackAtOnce(", 0) == 0;
    EXPECT_EQ(writes, 2);
}

TEST_F(CdBurnerTest, FailureAtWriteEndsOnceAndCloseWaits)
{
    auto window = Open();
    window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", "");
    m_layer.holdWrite = true;
    std::vector<int> finished;
    QObject::connect(window.get(), &CCdBurner::burnFinished,
                     [&finished](int failed) { finished.push_back(failed); });
    window->show();
    ASSERT_TRUE(window->OnBurn());
    TestMessages().Answer({Msg::IdNo});  // keep burning
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsBurning());
    // Set while the thread runs (held in its write), so under the double's lock.
    m_layer.SetFailing({"CloseSession"});
    m_layer.holdWrite = false;
    EXPECT_TRUE(WaitUntil([&] { return !finished.empty(); }, 20000));
    WaitUntil([] { return false; }, 100);
    ASSERT_EQ(int(finished.size()), 1);
    EXPECT_EQ(finished[0], 1);
    EXPECT_FALSE(window->IsBurning());
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
    for (const QString& t : TestMessages().Texts()) EXPECT_FALSE(t.startsWith("SUCCESS"));
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(CdBurnerTest, FailedConversionBurnsNothing)
{
    auto window = Open();
    ASSERT_TRUE(window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", ""));
    // A temp folder that cannot be made: the stereo conversion fails.
    WriteFileBytes(TestFolder() + "/plain", "x");
    settings::kTempPath.Write(TestFolder() + "/plain/temp");
    EXPECT_FALSE(window->OnBurn());
    EXPECT_FALSE(window->IsBurning());
    EXPECT_FALSE(window->BurnThreadRunning());
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(
        TestMessages().Texts().back(),
        "ERROR: An error occurred while converting file \"mono\" to Stereo. File will be skipped.");
    const auto calls = m_layer.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TestUnitReady"), 0);
    EXPECT_TRUE(window->TempFiles().isEmpty());
}

TEST_F(CdBurnerTest, NoToOverwriteQuestionBurnsNothing)
{
    auto window = Open();
    const QString wav = Tone("src.wav", 1);
    const QString mp3 = TestFolder() + "/Song.mp3";
    ASSERT_TRUE(RunFormatTool("lame", {"--quiet", wav, mp3}));
    window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", "");
    ASSERT_TRUE(window->AddTrackFile(mp3, "", ""));
    // Every numbered temp name is taken: the question comes, and No ends the burn.
    WriteFileBytes(m_temp + "/Song.wav", "x");
    for (int n = 1; n <= 9999; ++n)
        WriteFileBytes(m_temp + QStringLiteral("/Song%1.wav").arg(n), "x");
    const QStringList before = QDir(m_temp).entryList(QDir::Files);
    TestMessages().Answer({Msg::IdNo});
    EXPECT_FALSE(window->OnBurn());
    EXPECT_EQ(
        TestMessages().Texts().back(),
        "The temporary file " + m_temp + "/Song.wav already exists, do you wish to overwrite it?");
    EXPECT_EQ(QDir(m_temp).entryList(QDir::Files), before);
}

TEST_F(CdBurnerTest, ClosingTheMainWindowDuringABurnAsksAndStopsTheBurn)
{
    auto frame = std::make_unique<QWidget>();
    auto* window = new CCdBurner(frame.get(), &m_layer);
    ASSERT_TRUE(WaitUntil([&] { return window->DriveCombo()->count() > 0; }, 10000));
    window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", "");
    m_layer.holdWrite = true;
    frame->show();
    window->show();
    ASSERT_TRUE(window->OnBurn());
    // The burning thread is in its write and keeps reporting meanwhile.
    ASSERT_TRUE(WaitForTrackWrite());
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdNo});
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("A disc is being burned."));
    EXPECT_TRUE(window->IsBurning());
    TestMessages().Answer({Msg::IdYes});
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(window->IsBurning());
    EXPECT_FALSE(window->BurnThreadRunning());
    EXPECT_TRUE(m_layer.cancelled);
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
    frame.reset();  // the program ends: the window goes with its main window
    EXPECT_EQ(m_layer.Calls().back(), "Release");
}

// Closing the window during its burn: on yes the burn is cancelled, and the window stays, its
// burning thread still reporting to it, until the burn's end has arrived; then it goes. The
// close never waits for the thread: here the drive takes its time to give up.
TEST_F(CdBurnerTest, ClosingDuringABurnClosesOnceTheBurnHasEnded)
{
    auto* window = new CCdBurner(nullptr, &m_layer);
    window->setAttribute(Qt::WA_DeleteOnClose);  // as the program holds its tool windows
    const QPointer<CCdBurner> alive(window);
    const HideWatch hide(*window);
    ASSERT_TRUE(WaitUntil([&] { return window->DriveCombo()->count() > 0; }, 10000));
    window->AddTrackFile(Tone("mono.wav", 1, 22050, 1), "", "");
    std::vector<int> finished;
    QObject::connect(window, &CCdBurner::burnFinished,
                     [&finished](int failed) { finished.push_back(failed); });
    m_layer.holdWrite = true;
    m_layer.holdAfterCancel = true;
    window->show();
    ASSERT_TRUE(window->OnBurn());
    ASSERT_TRUE(WaitForTrackWrite());
    // A close that waited for the thread would wait for ever here: the drive is let go of
    // after a while then, so that such a close fails the test instead of hanging it.
    std::atomic<bool> closeReturned{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 500 && !closeReturned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!closeReturned) m_layer.holdWrite = false;
    });
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdYes});
    const bool closed = window->close();
    closeReturned = true;
    watchdog.join();
    EXPECT_FALSE(closed);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("A disc is being burned."));
    // The burn is cancelled; its thread is still in the drive's write.
    ASSERT_TRUE(WaitUntil([&] { return m_layer.cancelled.load(); }, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsBurning());
    EXPECT_TRUE(window->BurnThreadRunning());
    // Closing again meanwhile asks nothing more.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(TestMessages().Texts().size(), 1u);
    // The drive gives up: the burn's end arrives, and then the window goes, its thread ended.
    m_layer.holdWrite = false;
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }, 20000));
    EXPECT_FALSE(hide.threadAtHide);
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_EQ(TestMessages().Texts().size(), 1u);  // no end announced: the user stopped it
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m_layer.Calls().back(), "Release");
}

// The burner's windows read their texts from the string table: each shows the words it always
// showed, in its title, its labels and its list rows.
TEST_F(CdBurnerTest, TheBurnWindowsShowTheirWords)
{
    auto burner = Open();
    const CDDVDINFO recorder;
    CCDBurnPref pref(recorder);
    CDataBurnOptions options;
    CNewFolderDlg newFolder;
    CImportSession import(recorder, {{1, true, 2048}, {2, false, 4096}});
    struct Case {
        QDialog* window;
        QString title;
        QStringList labels;  // among the labels shown
    };
    const Case cases[] = {
        {burner.get(), "CD Burner", {"CD Writers", "Space Used"}},
        {&pref, "CD Burner Preferences", {"Maximum Write Speed", "Track Gap (seconds)"}},
        {&options, "Data Burner Options", {}},
        {&newFolder, "New Folder Name", {"Enter a name for the new folder"}},
        {&import, "Import Session", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.window->windowTitle(), c.title);
        QStringList shown;
        for (const QLabel* label : c.window->findChildren<QLabel*>()) shown << label->text();
        for (const QString& label : c.labels)
            EXPECT_TRUE(shown.contains(label)) << label.toStdString();
    }
    const auto* rows = import.findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "New session");
    EXPECT_EQ(rows->topLevelItem(1)->text(0), "Track 0");
    EXPECT_EQ(rows->topLevelItem(1)->text(2), "Data");
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "Track 1");
    EXPECT_EQ(rows->topLevelItem(2)->text(2), "Audio");
}

TEST_F(CdBurnerTest, WithoutARecorderACueBinImageIsBurned)
{
    m_layer.drives.clear();
    auto window = std::make_unique<CCdBurner>(nullptr, &m_layer);
    const QString chosen = TestFolder() + "/album";  // ".bin" is added
    window->m_chooseImageFile = [&](const QString&) { return chosen; };
    ASSERT_TRUE(WaitUntil([&] { return window->DriveCombo()->count() > 0; }, 10000));
    ASSERT_EQ(window->DriveCombo()->count(), 1);
    EXPECT_FALSE(window->BurnButton()->isEnabled());
    emit window->DriveCombo()->activated(0);
    ASSERT_EQ(window->DriveCombo()->count(), 2);
    EXPECT_EQ(window->DriveCombo()->itemText(0), "Image file " + chosen + ".bin");
    EXPECT_TRUE(window->BurnButton()->isEnabled());
    EXPECT_EQ(window->DiscText(), "CD image file " + chosen + ".bin (and its cue sheet)");
    const QString one = Tone("one.wav", 1), half = Tone("half.wav", 0.5);
    window->AddTrackFile(one, "", "Ann");
    window->AddTrackFile(half, "", "Bob");
    window->AddTrackFile(one, "", "Cy");
    std::vector<int> finished;
    QObject::connect(window.get(), &CCdBurner::burnFinished,
                     [&finished](int failed) { finished.push_back(failed); });
    TestMessages().Clear();
    ASSERT_TRUE(window->OnBurn());
    ASSERT_TRUE(WaitUntil([&] { return !finished.empty(); }, 20000));
    EXPECT_EQ(finished, std::vector<int>{0});
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_EQ(TestMessages().Texts().back(),
              "SUCCESS: The disc image has been written successfully to " + chosen + ".bin");
    // 75 sectors, 37.5 padded to 38, 75; the cue names the bin, the gaps and where tracks start.
    const QByteArray bin = ReadFileBytes(chosen + ".bin");
    ASSERT_EQ(bin.size(), (75 + 38 + 75) * 2352);
    const QByteArray first = ReadFileBytes(one);
    EXPECT_EQ(bin.left(176400), first.right(176400));
    EXPECT_EQ(ReadFileBytes(chosen + ".cue"),
              QByteArray("FILE \"album.bin\" BINARY\r\n"
                         "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:01:00\r\n"
                         "  TRACK 03 AUDIO\r\n    PREGAP 00:02:00\r\n    INDEX 01 00:01:38\r\n"));
    EXPECT_FALSE(QFileInfo::exists(chosen + ".bin.part"));
}

// The rows name each track by its tags' title (the file's name without one), and the length
// and date columns show their texts whole.
TEST_F(CdBurnerTest, RowsShowTheTagTitlesAndTheWholeDate)
{
    auto window = Open();
    const QString wave = Tone("plain.wav", 1);
    const QString mp3 = TestFolder() + "/tagged.mp3";
    ASSERT_TRUE(
        RunFormatTool("ffmpeg", {"-y", "-loglevel", "error", "-i", wave, "-c:a", "libmp3lame",
                                 "-id3v2_version", "3", "-metadata", "title=Evening Song", mp3}));
    ASSERT_TRUE(window->AddTrackFile(mp3, "", ""));
    ASSERT_TRUE(window->AddTrackFile(wave, "", ""));
    EXPECT_EQ(window->RowText(0, CCdBurner::kName), "Evening Song");
    EXPECT_EQ(window->RowText(1, CCdBurner::kName), "plain");
    window->resize(640, 420);
    window->show();
    QTreeWidget* list = window->TrackList();
    for (const int column : {CCdBurner::kLength, CCdBurner::kDate})
        for (int row = 0; row < window->RowCount(); ++row) {
            SCOPED_TRACE(window->RowText(row, column).toStdString());
            EXPECT_GT(list->columnWidth(column),
                      list->fontMetrics().horizontalAdvance(window->RowText(row, column)));
        }
}

// A wave list's relative entry is taken from the list's folder, never the process's working
// folder, as every list reader of the program takes it; a missing list adds nothing.
TEST_F(CdBurnerTest, AWaveListsRelativeEntryIsInTheListsFolder)
{
    auto window = Open();
    QDir().mkpath(TestFolder() + "/lists/sub");
    const QString a = Tone("lists/a.wav", 1), b = Tone("lists/sub/b.wav", 1);
    ASSERT_NE(QDir::currentPath(), TestFolder() + "/lists");
    const QString wls = TestFolder() + "/lists/Side One.wls";
    WriteFileBytes(wls, WaveList({"a.wav", "sub/../sub/b.wav", b}));
    EXPECT_TRUE(window->OpenPlaylistFile(wls));
    ASSERT_EQ(window->RowCount(), 3);
    EXPECT_EQ(window->RowText(0, CCdBurner::kPath), a);
    EXPECT_EQ(window->RowText(1, CCdBurner::kPath), b);
    EXPECT_EQ(window->RowText(2, CCdBurner::kPath), b);
    EXPECT_EQ(window->CdTextTitle(), "Side One");
    EXPECT_TRUE(window->OpenPlaylistFile(TestFolder() + "/lists/gone.wls"));
    EXPECT_EQ(window->RowCount(), 3);
}

// "Image file…" proposes a ".bin" name in the folder of the last file opened, and asks before
// replacing the file that will be written (its extension added), not the name typed.
TEST_F(CdBurnerTest, ImageFileProposesABinNameAndAsksAboutTheFileWritten)
{
    const QString last = Tone("tone10.wav", 0.1);
    BurnSettings settings = m_shell.Settings();
    settings.lastPath = last;
    m_shell.StoreSettings(settings);
    WriteFileBytes(TestFolder() + "/taken.bin", "old");
    auto window = Open();
    QStringList proposed;
    QStringList answers = {TestFolder() + "/tone10.wav", TestFolder() + "/taken",
                           TestFolder() + "/fresh"};
    window->m_chooseImageFile = [&](const QString& start) {
        proposed << start;
        return answers.takeFirst();
    };
    // tone10.wav.bin is new: no question; then taken.bin is refused, and fresh.bin chosen.
    TestMessages().Clear();
    emit window->DriveCombo()->activated(window->DriveCombo()->count() - 1);
    EXPECT_EQ(window->DriveCombo()->currentText(),
              "Image file " + TestFolder() + "/tone10.wav.bin");
    EXPECT_TRUE(TestMessages().Texts().empty());
    TestMessages().Answer({Msg::IdNo});
    emit window->DriveCombo()->activated(window->DriveCombo()->count() - 1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "taken.bin already exists.\nDo you want to replace it?");
    EXPECT_EQ(window->DriveCombo()->currentText(), "Image file " + TestFolder() + "/fresh.bin");
    EXPECT_EQ(ReadFileBytes(TestFolder() + "/taken.bin"), "old");
    EXPECT_EQ(proposed, (QStringList{TestFolder() + "/tone10.bin", TestFolder() + "/tone10.bin",
                                     TestFolder() + "/taken.bin"}));
}

// With the real message boxes: "no recorders" belongs to the burner even while the main window
// is still the active one, and the keys come back to the burner after it; the end of a burn is
// said over the burner, not over the progress window that is active then.
TEST_F(CdBurnerTest, TheBurnersBoxesBelongToTheBurner)
{
    QWidget main;
    main.show();
    m_layer.drives.clear();
    RealMessageBoxes boxes;
    auto window = std::make_unique<CCdBurner>(&main, &m_layer);
    window->show();
    QApplication::setActiveWindow(&main);  // the window manager has not activated it yet
    ASSERT_TRUE(WaitUntil([&] { return !boxes.parents.empty(); }, 10000));
    EXPECT_EQ(boxes.parents[0], window.get());
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window.get(); }, 2000));

    const QString image = TestFolder() + "/boxes";
    window->m_chooseImageFile = [&](const QString&) { return image; };
    emit window->DriveCombo()->activated(0);
    window->AddTrackFile(Tone("one.wav", 1), "", "");
    std::vector<int> finished;
    QObject::connect(window.get(), &CCdBurner::burnFinished,
                     [&finished](int failed) { finished.push_back(failed); });
    QWidget progress;  // stands for the progress window, active while the burn runs
    progress.show();
    QApplication::setActiveWindow(&progress);
    ASSERT_TRUE(window->OnBurn());
    ASSERT_TRUE(WaitUntil([&] { return !finished.empty(); }, 20000));
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].startsWith("SUCCESS:"));
    EXPECT_EQ(boxes.parents[1], window.get());
}

}  // namespace
