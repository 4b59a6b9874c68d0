// tests/shell/WavorAppTest.cpp — the application object: start-up under the offscreen platform
// from settings pre-states (windows made, files opened, the recent-file rule), the settings as
// one round trip, the device settings and device replacement, Exit and the recent-file filter.
#include "shell/MainFrame.h"
#include "shell/ProgramIcon.h"
#include "shell/Splash.h"
#include "shell/TempRecoveryDlg.h"
#include "shell/WavorApp.h"
#include "document/DocumentCommandIds.h"
#include "shell/WavorCommandIds.h"

#include "devices/AlsaDevice.h"
#include "discs/burn/BurnerServices.h"
#include "devices/AlsaEventLoopDevice.h"
#include "document/CutList.h"
#include "document/DisplayInfo.h"
#include "document/WavePane.h"
#include "document/WavorView.h"
#include "document/WavorDoc.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "library/TuneDb.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/UiChildFrame.h"
#include "tests/engine/TempHolder.h"
#include "tests/shell/TempMaker.h"
#include "tests/shell/TempMakerRamp.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/SettingsDisk.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <map>
#include <unistd.h>

namespace {

QString WriteWave(const QString& name)
{
    const QString path = TestFolder() + '/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(WavBuilder()
                    .Format(1, 2, 44100, 16)
                    .Samples(std::vector<int32_t>(4000, 100), 2)
                    .WriteTo(path));
    return path;
}

// The wave on a read-only folder that the second half of the read-only folder test opens.
constexpr const char* kReadOnlyWaveVariable = "WAVOR_TEST_READ_ONLY_WAVE";

// Seconds of stereo noise at 44.1 kHz, 16 bits, peaking a third of full scale.
bool WriteNoiseWave(const QString& path, int seconds)
{
    std::vector<int32_t> samples(size_t(seconds) * 44100 * 2);
    uint32_t state = 12345;
    for (int32_t& v : samples) {
        state = state * 1664525u + 1013904223u;
        v = (int32_t(state >> 16) - 32768) / 3;  // peaks near -10 dBFS: the pane shows both
    }
    return WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(path);
}

// The columns of a waveform picture in which more than a fifth of the pixels differ from the
// background (its commonest colour): a drawn waveform of noise fills nearly all of them, an
// empty pane (its centre and grid lines, the scale beside it) few.
int DrawnColumns(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    int drawn = 0;
    for (int x = 0; x < image.width(); ++x) {
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) differing += image.pixel(x, y) != background;
        drawn += differing > image.height() / 5;
    }
    return drawn;
}

// The recovery window, once the start has shown it (after the main window's first paint); null
// when none comes.
QPointer<CTempRecoveryDlg> ShownRecoveryWindow()
{
    QPointer<CTempRecoveryDlg> window;
    WaitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CTempRecoveryDlg*>(widget); found && found->isVisible())
                window = found;
        return !window.isNull();
    });
    return window;
}

void SelectRecoveryRow(CTempRecoveryDlg& window, const QString& path)
{
    for (int i = 0; i < window.List()->topLevelItemCount(); ++i)
        if (window.List()->topLevelItem(i)->text(4) == path)
            window.List()->setCurrentItem(window.List()->topLevelItem(i));
}

// A started application.
class WavorAppStart : public testing::Test {
protected:
    void SetUp() override
    {
        m_tempFolder = TestFolder() + "/temp";
        QDir().mkpath(m_tempFolder);
        WriteProfileString(kSectionWavor, "TempPath", m_tempFolder);
    }
    void TearDown() override
    {
        m_app.reset();
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplash(true);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool Start(const QStringList& arguments = {})
    {
        // The tip of the day is modal at start-up; these tests start without it.
        WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1);
        m_app = std::make_unique<CWavorApp>();
        CWavorApp::StartOptions options;
        options.arguments = arguments;
        return m_app->InitInstance(options);
    }
    QStringList OpenPaths() const
    {
        QStringList paths;
        for (UiDocument* document : m_app->Documents()) paths.append(document->PathName());
        return paths;
    }

    QString m_tempFolder;
    std::unique_ptr<CWavorApp> m_app;
};

TEST_F(WavorAppStart, AFirstStartMakesTheWindowsAndOpensNothing)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(theApp, m_app.get());
    ASSERT_NE(m_app->GetMainFrame(), nullptr);
    EXPECT_TRUE(m_app->GetMainFrame()->isVisible());
    EXPECT_NE(g_pSplashWnd, nullptr);  // ShowSplash defaults to 1
    EXPECT_TRUE(OpenPaths().isEmpty());
    EXPECT_TRUE(TestMessages().Texts().empty());
    // The thread-driven device on the default ALSA devices, handed to the transport.
    ASSERT_NE(m_app->GetSoundIO(), nullptr);
    EXPECT_EQ(CWaveIO::Transport().Links().GetSoundDevice(), m_app->GetSoundIO());
    EXPECT_EQ(settings::kDriverTechnology.Read(), 1);
    EXPECT_EQ(settings::kGuidDevOut.Read(), COvGlobals::DeviceGuid{});
}

// What killed instances left in the temp folder as undo copies (and their peak files) goes at
// start; the temp wave another running instance holds stays, so does a temp wave no record
// describes (made before records said what each file is), and so does every file of an editing
// session kept on disk (its cut's placeholder and peak file), which opens again whole.
TEST_F(WavorAppStart, TempFilesThatNoRunningInstanceHoldsGoAtStart)
{
    settings::kTempPath.Write(m_tempFolder);
    const QString recording = WriteWave("session/take.wav");
    QStringList sessionFiles;
    {
        CCutList session;
        WAVEFORMATEX format;  // 16-bit stereo at 44100 Hz, as the recording
        ASSERT_EQ(session.Open(recording, format, 8000, false), 0);
        ASSERT_EQ(session.AddCutEdit(0, 4000), 0);
        sessionFiles << session.History().back().file
                     << CWaveUtils::PeakFileNameOf(session.History().back().file);
        session.Reset(true);  // closed keeping its session
    }
    ASSERT_TRUE(QFileInfo(sessionFiles.front()).absolutePath() == m_tempFolder);
    TempHolder running(m_tempFolder);
    ASSERT_FALSE(running.Wave().isEmpty());
    QStringList left;
    for (int i = 0; i < 2; ++i) {
        TempMaker killed(m_tempFolder, {"wave", "copy"});
        ASSERT_TRUE(killed.Ready());
        left << killed.Files();
        ASSERT_TRUE(killed.Kill());
    }
    left << CWaveUtils::PeakFileNameOf(left.front());
    const QString unknown = m_tempFolder + "/ovtmp901.wav";
    for (const QString& path : {left.back(), unknown}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    ASSERT_TRUE(Start());
    for (const QString& path : left) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(running.Wave()));
    EXPECT_TRUE(QFile::exists(unknown));
    for (const QString& path : sessionFiles) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    CCutList reopened;
    WAVEFORMATEX format;
    EXPECT_EQ(reopened.Open(recording, format, 8000, false), 0);
    EXPECT_EQ(reopened.History().size(), 2u) << "the session opens with its cut";
    EXPECT_TRUE(TestMessages().Texts().empty());
}

// A program killed after Save over a fast-edit recording (the render whole under the
// recording's name) leaves the recording's earlier state as its "_sesTmp" backup, which the
// session keeps for undoing. The next start says so once, naming both files; nothing is
// deleted, and later starts say nothing more.
TEST_F(WavorAppStart, ABackupLeftBesideASavedRecordingIsToldOnceAtStart)
{
    settings::kTempPath.Write(m_tempFolder);
    const QString recording = WriteWave("saved/take.wav");
    QString backup;
    {
        CCutList session;
        WAVEFORMATEX format;  // 16-bit stereo at 44100 Hz, as the recording
        ASSERT_EQ(session.Open(recording, format, 8000, false), 0);
        ASSERT_EQ(session.AddCutEdit(0, 4000), 0);
        ASSERT_TRUE(session.RenderToFile(recording));
        backup = session.History().front().file;
    }  // killed: the session is never closed
    ASSERT_TRUE(backup.contains("_sesTmp"));
    ASSERT_TRUE(QFile::exists(backup));
    TestMessages().Clear();

    ASSERT_TRUE(Start());
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(backup)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(recording)) << texts[0].toStdString();
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_EQ(QFileInfo(recording).size(), QFileInfo(backup).size() - 4000)
        << "the saved render, a cut shorter, stays";

    TearDown();
    TestMessages().Clear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TestMessages().Texts().empty()) << "told once";
    EXPECT_TRUE(QFile::exists(backup));
}

// A wave in a folder the user cannot write (a read-only file system here, which holds for root
// too) opens from the command line with its waveform drawn, and at most one message, which
// says where its markers go; never "permission denied". The program runs in a process of its
// own inside the mount space: this test program again, running only the test below (a forked
// copy of a running window system cannot paint: its drawing threads stayed behind).
TEST_F(WavorAppStart, AWaveInAFolderThatCannotBeWrittenOpensWithItsWaveformDrawn)
{
    const QString folder = TestFolder() + "/disc";
    const QString wave = folder + "/noise.wav";
    ASSERT_TRUE(QDir().mkpath(folder));
    const ReadOnlyMountResult result = RunOnReadOnlyFolder(
        folder, [&] { return WriteNoiseWave(wave, 20); },
        [&] {
            ::setenv(kReadOnlyWaveVariable, QFile::encodeName(wave).constData(), 1);
            const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
            const QByteArray filter =
                "--gtest_filter=WavorAppStart.TheWaveOnAReadOnlyFolderOpensDrawnInThisProcess";
            char* const arguments[] = {const_cast<char*>(self.constData()),
                                       const_cast<char*>(filter.constData()), nullptr};
            ::execv(self.constData(), arguments);
            return false;
        });
    if (result == ReadOnlyMountResult::Unsupported)
        GTEST_SKIP() << "no mount space of its own here";
    EXPECT_EQ(result, ReadOnlyMountResult::Held)
        << "the waveform drawn, with at most one message and no permission error";
}

// The test above, in the process it starts on the read-only folder (skipped elsewhere).
TEST_F(WavorAppStart, TheWaveOnAReadOnlyFolderOpensDrawnInThisProcess)
{
    const QString wave = qEnvironmentVariable(kReadOnlyWaveVariable);
    if (wave.isEmpty()) GTEST_SKIP() << "run by the test above on its read-only folder";
    ASSERT_NE(::access(QFile::encodeName(QFileInfo(wave).absolutePath()).constData(), W_OK), 0);
    ASSERT_TRUE(Start({wave}));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    auto* doc = dynamic_cast<CWavorDoc*>(m_app->Documents().front());
    ASSERT_TRUE(doc && doc->GetView());
    QWidget* display = doc->GetView()->SourceWidgets().Display();
    const QImage image = display->grab().toImage();
    if (const QString shots = qEnvironmentVariable("WAVOR_SHOT_DIR"); !shots.isEmpty())
        m_app->GetMainFrame()->grab().save(shots + "/read-only-folder.png");
    ASSERT_GT(image.width(), 100);
    EXPECT_GT(DrawnColumns(image), image.width() * 9 / 10);
    const std::vector<QString> texts = TestMessages().Texts();
    EXPECT_LE(texts.size(), 1u);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("Permission denied")) << text.toStdString();
}

// The cursor window comes back at start when the program ended with it open; once the user
// closed it, it stays closed.
TEST_F(WavorAppStart, TheCursorWindowReopensWhenItWasLeftOpen)
{
    const auto lastState = [] { return GetProfileInt(CDisplayInfo::kSection, "LastState", -1); };
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_pDisplayInfo, nullptr) << "never opened before";
    ASSERT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kTimeDisplay));
    ASSERT_NE(g_pDisplayInfo, nullptr);
    EXPECT_EQ(lastState(), 1);
    TearDown();  // the program ends with the window open
    EXPECT_EQ(lastState(), 1);

    ASSERT_TRUE(Start());
    ASSERT_NE(g_pDisplayInfo, nullptr);
    EXPECT_TRUE(g_pDisplayInfo->isVisible());
    g_pDisplayInfo->close();  // the user closes it
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_pDisplayInfo, nullptr);
    EXPECT_EQ(lastState(), 0);
    TearDown();

    ASSERT_TRUE(Start());
    EXPECT_EQ(g_pDisplayInfo, nullptr);
}

TEST_F(WavorAppStart, RegistersTheThreeTemplatesInTheirOrder)
{
    ASSERT_TRUE(Start());
    const std::vector<DocTemplate*> templates = m_app->Templates();
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0]->ResourceId(), 22);
    EXPECT_EQ(templates[0]->Strings().filterName, "Video Files (*.avi;*.asf;*.mpg;*.mpeg)");
    EXPECT_EQ(templates[1]->ResourceId(), 26);
    EXPECT_EQ(templates[1]->Strings().windowTitle, "\"");
    EXPECT_EQ(templates[1]->Strings().fileTypeName, "Wavor Music Library\"");
    EXPECT_EQ(templates[2]->ResourceId(), 3);
    EXPECT_EQ(templates[2]->Strings().docName, "Wavor");
    EXPECT_EQ(templates[2]->Extensions(), (QStringList{"wav", "mp3", "wma"}));
}

TEST_F(WavorAppStart, StartsFromEachSettingsPreState)
{
    const QString wave = WriteWave("take.wav");
    const QString readOnly = WriteWave("locked.wav");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    const bool root = QFileInfo(readOnly).isWritable();  // root writes read-only files

    struct Case {
        const char* name;
        QStringList arguments;
        int showSplash;      // -1: not stored
        int openLastEdited;  // -1: not stored
        QString recentFirst;
        bool splashShown;
        QStringList opened;
    };
    // clang-format off
    const Case cases[] = {
        {"command-line file",           {wave},            -1, -1, "",  true,  {wave}},
        {"nologo and a file",           {"-nologo", wave}, -1, -1, "",  false, {wave}},
        {"ShowSplash off",              {},                 0, -1, "",  false, {}},
        {"last edited reopened",        {},                -1,  1, wave, true, {wave}},
        {"last edited not asked for",   {},                -1,  0, wave, true, {}},
        {"last edited gone",            {},                -1,  1, TestFolder() + "/gone.wav", true, {}},
        {"command line and last edited are one file", {wave}, -1, 1, wave, true, {wave}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteProfileSection(kSectionWavor);
        DeleteProfileSection("Recent File List");
        WriteProfileString(kSectionWavor, "TempPath", m_tempFolder);
        if (c.showSplash >= 0) WriteProfileInt(kSectionWavor, "ShowSplash", c.showSplash);
        if (c.openLastEdited >= 0)
            WriteProfileInt(kSectionWavor, "OpenLastEdited", c.openLastEdited);
        if (!c.recentFirst.isEmpty())
            WriteProfileString("Recent File List", "File1", c.recentFirst);

        ASSERT_TRUE(Start(c.arguments));
        EXPECT_EQ(g_pSplashWnd != nullptr, c.splashShown);
        EXPECT_EQ(OpenPaths(), c.opened);
        for (UiChildFrame* frame : m_app->GetMainFrame()->ChildFrames())
            EXPECT_TRUE(frame->isMaximized());
        TearDown();
    }

    if (!root) {
        SCOPED_TRACE("last edited read-only");
        WriteProfileInt(kSectionWavor, "OpenLastEdited", 1);
        WriteProfileString("Recent File List", "File1", readOnly);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(OpenPaths().isEmpty());
    }
}

TEST_F(WavorAppStart, EmptyVideosFailAndTheDatabaseFileOpensTheTuneLibrary)
{
    ASSERT_TRUE(Start());
    const QString clip = TestFolder() + "/clip.avi";
    QFile(clip).open(QIODevice::WriteOnly);
    TestMessages().Clear();
    EXPECT_EQ(m_app->OpenDocumentFile(clip), nullptr);
    ASSERT_FALSE(TestMessages().Texts().empty());
    // The video graph reports the failing step.
    EXPECT_TRUE(TestMessages().Texts().front().startsWith("FAILED(hr=0x"));

    const QString database = TestFolder() + "/OvTuneDb.xml";
    QFile(database).open(QIODevice::WriteOnly);
    UiDocument* library = m_app->OpenDocumentFile(database);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->Template()->ResourceId(), 26);
    EXPECT_TRUE(m_app->m_Globals.m_bTuneLibraryOpen);
    EXPECT_FALSE(m_app->RecentFiles().Paths().contains(database)) << "never in the recent list";
}

// A take recorded by a program that was killed before Save is offered at the next start, in a
// window that comes once the main window is up; Open opens it, and it is the audio recorded.
TEST_F(WavorAppStart, AKilledProgramsTakeIsOfferedAndOpensWithItsAudio)
{
    settings::kTempPath.Write(m_tempFolder);
    TempMaker recording(m_tempFolder, {"take", "2"});
    ASSERT_TRUE(recording.Ready());
    const QString take = recording.Files().value(0);
    ASSERT_TRUE(recording.Kill());
    const QByteArray recorded =
        WavBuilder().Format(1, 2, 44100, 16).Samples(TempMakerRamp(2), 2).Bytes();
    ASSERT_EQ(ReadFileBytes(take), recorded);

    ASSERT_TRUE(Start());
    const QPointer<CTempRecoveryDlg> window = ShownRecoveryWindow();
    ASSERT_FALSE(window.isNull()) << "the recovery window comes after the main window";
    EXPECT_EQ(g_pSplashWnd, nullptr) << "the splash screen lies over the recovery window";
    ASSERT_EQ(window->Listed(), QStringList{take});
    const QTreeWidgetItem* row = window->List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), LoadStringId(kStringTempKindTake));
    EXPECT_EQ(row->text(1), "0:02");

    TestMessages().Clear();
    ASSERT_TRUE(window->OpenButton()->isEnabled());
    window->OpenButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !OpenPaths().isEmpty(); }));
    ASSERT_EQ(OpenPaths(), QStringList{take});
    auto* doc = static_cast<CWavorDoc*>(m_app->Documents().front());
    ASSERT_NE(doc->GetView(), nullptr);
    EXPECT_EQ(ReadFileBytes(take), recorded) << "the take as recorded, opened in place";
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    ASSERT_EQ(wavefile::GetFileInfo(doc->PathName(), bytes, channels, rate, nullptr, nullptr, true,
                                    nullptr, nullptr),
              0);
    EXPECT_EQ(bytes, 2u * 44100 * 4);
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "opened, it is its window's to settle";
}

// A take open in a window is that window's: the recovery window neither lists it once Open has
// opened it, nor discards it when the File menu opened it; the document still reads its audio.
TEST_F(WavorAppStart, TheRecoveryWindowLeavesTheTakesOpenWindowsShow)
{
    settings::kTempPath.Write(m_tempFolder);
    QStringList takes;
    for (int i = 0; i < 3; ++i) {
        TempMaker recording(m_tempFolder, {"take", "1"});
        ASSERT_TRUE(recording.Ready());
        takes << recording.Files().value(0);
        ASSERT_TRUE(recording.Kill());
    }
    const QByteArray recorded = ReadFileBytes(takes[0]);
    ASSERT_TRUE(Start());
    const QPointer<CTempRecoveryDlg> window = ShownRecoveryWindow();
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(window->Listed().size(), 3);

    SelectRecoveryRow(*window, takes[0]);
    window->OpenButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return OpenPaths().contains(takes[0]); }));
    EXPECT_FALSE(window->Listed().contains(takes[0])) << "opened, it leaves the list";

    ASSERT_EQ(m_app->OpenConverted(takes[1]), 0);  // File > Open
    SelectRecoveryRow(*window, takes[1]);
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdYes});
    window->DiscardButton()->click();
    EXPECT_FALSE(window->Listed().contains(takes[1]));
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringRecoveredFileOpen).arg(takes[1]));
    EXPECT_EQ(window->Listed(), QStringList{takes[2]}) << "the take nobody opened stays on offer";

    for (UiDocument* document : m_app->Documents()) {
        SCOPED_TRACE(document->PathName().toStdString());
        EXPECT_EQ(ReadFileBytes(document->PathName()), recorded);
        uint32_t bytes = 0;
        int channels = 0, rate = 0;
        EXPECT_EQ(wavefile::GetFileInfo(document->PathName(), bytes, channels, rate, nullptr,
                                        nullptr, true, nullptr, nullptr),
                  0);
    }
}

TEST_F(WavorAppStart, AMissingTempFolderIsReportedAndStartUpGoesOn)
{
    WriteProfileString(kSectionWavor, "TempPath", TestFolder() + "/no such folder");
    const QString wave = WriteWave("take.wav");
    ASSERT_TRUE(Start({wave}));
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts().front().contains("temporary files does not exist"));
    EXPECT_EQ(OpenPaths(), QStringList{wave});
}

// An instance killed in the middle of an edit left a full work copy beside the recording: the
// next start finds it and removes it; the recording stays as it was.
TEST_F(WavorAppStart, TheNextStartRemovesWhatAKilledInstanceLeft)
{
    QDir().mkpath(TestFolder() + "/recordings");
    const QString take = TestFolder() + "/recordings/take.wav";
    QFile::copy(WriteWave("source.wav"), take);
    const QByteArray original = [&] {
        QFile file(take);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QProcess editing;
    editing.start(WORK_FILE_HOLDER, {take});
    ASSERT_TRUE(editing.waitForReadyRead(30000));
    const QString work = QString::fromLocal8Bit(editing.readLine()).trimmed();
    ::kill(pid_t(editing.processId()), SIGKILL);
    ASSERT_TRUE(editing.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo(work).isFile()) << "the killed edit left its work copy";

    ASSERT_TRUE(Start());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(QDir(TestFolder() + "/recordings").entryList(QDir::Files | QDir::Hidden),
              QStringList{"take.wav"});
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
}

// A folder enters the work-folder journal only when its first work file is made, and the
// entry does not wait for the disk; a start while another instance edits keeps that instance's
// work copy, and once it is gone the clean-up finds the copy through that entry.
TEST_F(WavorAppStart, ARunningInstancesWorkCopyStaysAtStartAndGoesOnceItEnds)
{
    QDir().mkpath(TestFolder() + "/live");
    const QString take = TestFolder() + "/live/take.wav";
    QFile::copy(WriteWave("source.wav"), take);
    QProcess editing;
    editing.start(WORK_FILE_HOLDER, {take});
    ASSERT_TRUE(editing.waitForReadyRead(30000));
    const QString work = QString::fromLocal8Bit(editing.readLine()).trimmed();
    ASSERT_TRUE(QFileInfo(work).isFile());

    ASSERT_TRUE(Start());
    EXPECT_TRUE(QFileInfo(work).isFile()) << "the other instance still edits";
    ::kill(pid_t(editing.processId()), SIGKILL);
    ASSERT_TRUE(editing.waitForFinished(30000));
    EXPECT_EQ(RemoveLeftoverWorkFiles(), QStringList{work});
    EXPECT_EQ(QDir(TestFolder() + "/live").entryList(QDir::Files | QDir::Hidden),
              QStringList{"take.wav"});
}

// The tip of the day comes over the main window once that window has been painted: the first
// window waits neither for the tip's window nor for the settings write that moves it on.
TEST_F(WavorAppStart, TheTipOfTheDayComesAfterTheMainWindowsFirstPaint)
{
    struct PaintOrder : QObject {
        QStringList seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || !widget->isWindow()) return false;
            if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(widget) &&
                !seen.contains("main window painted"))
                seen << "main window painted";
            if (event->type() == QEvent::Show && qobject_cast<QDialog*>(widget)) {
                seen << "tip shown";
                QMetaObject::invokeMethod(
                    widget, [widget] { widget->close(); }, Qt::QueuedConnection);
            }
            return false;
        }
    } order;
    qApp->installEventFilter(&order);
    m_app = std::make_unique<CWavorApp>();
    WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 0);  // shown at start
    ASSERT_TRUE(m_app->InitInstance({}));
    for (int turn = 0; turn < 50 && order.seen.size() < 2; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(&order);
    EXPECT_EQ(order.seen, (QStringList{"main window painted", "tip shown"}));
}

TEST_F(WavorAppStart, TheDefaultTempFolderIsMadeAgainWithoutAWarning)
{
    // The user's cache folder is the test's own (TestMain), so no other test's files are touched.
    ASSERT_TRUE(DefaultTempFolder().startsWith(TestFolder()));
    DeleteProfileValue(kSectionWavor, "TempPath");
    ASSERT_TRUE(Start());
    const QFileInfo made(DefaultTempFolder());
    EXPECT_TRUE(made.isDir());
    EXPECT_EQ(made.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther), 0)
        << "a private folder";
    EXPECT_TRUE(TestMessages().Texts().empty());
}

TEST_F(WavorAppStart, OpensEachFileOfTheCommandLineAndReportsEachThatIsMissing)
{
    const QString first = WriteWave("first take.wav");
    const QString second = WriteWave("second.wav");
    const QString missing = TestFolder() + "/missing.wav";
    ASSERT_TRUE(Start({"--no-splash", first, missing, second}));
    EXPECT_EQ(OpenPaths(), (QStringList{first, second}));
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "ERROR: The file " + missing + " was not found.");
}

TEST_F(WavorAppStart, EveryWindowShowsTheProgramsIcon)
{
    const QString wave = WriteWave("take.wav");
    ASSERT_TRUE(Start({"--no-splash", wave}));
    const QImage programIcon = ProgramIconImage(32);
    const auto shows = [&programIcon](const QWidget* window) {
        return window->windowIcon().pixmap(32, 32).toImage().convertToFormat(
                   programIcon.format()) == programIcon;
    };
    EXPECT_TRUE(shows(m_app->MainFrame()));
    const QList<QMdiSubWindow*> children = m_app->MainFrame()->findChildren<QMdiSubWindow*>();
    ASSERT_FALSE(children.isEmpty());
    for (const QMdiSubWindow* child : children) EXPECT_TRUE(shows(child));
    QDialog dialog(m_app->MainFrame());
    EXPECT_TRUE(shows(&dialog));
}

TEST_F(WavorAppStart, ShutDownWritesTheSettingsAndReleasesTheDevice)
{
    ASSERT_TRUE(Start());
    // Stored at once (pre-roll, loop preview) or held until the exit (open last edited): the
    // store holds each when the exit writes it.
    settings::kPreRollBuffs.Write(12);
    settings::kOpenLastEdited.Write(true);
    settings::kLoopPreview.Write(0);
    const SettingsDisk disk;
    EXPECT_EQ(m_app->ExitInstance(), 0);
    EXPECT_EQ(disk.WriteCalls(), 1) << "one new settings file for all that the exit stores";
    EXPECT_EQ(m_app->GetSoundIO(), nullptr);
    EXPECT_EQ(CWaveIO::Transport().Links().GetSoundDevice(), nullptr);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "PreRollBuffs", 0), 12);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "OpenLastEdited", 0), 1);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "LoopPreview", 1), 0);
    settings::kLoopPreview.Write(1);
}

// The burner's options window stores its choices through the program's burner services: the next
// reader has them at once, a gap as typed, and the file gets them, the gap in hundredths, at exit.
TEST_F(WavorAppStart, TheBurnersChoicesAreReadBackAtOnceAndStoredAtExit)
{
    ASSERT_TRUE(Start());
    BurnSettings chosen = BurnerServices().Settings();
    chosen.speedIndex = 3;
    chosen.recordingMode = 0;
    chosen.writeCdText = true;
    chosen.powerCalibration = false;
    chosen.gapSeconds = 1.239;
    BurnerServices().StoreSettings(chosen);
    const BurnSettings seen = BurnerServices().Settings();
    EXPECT_EQ(seen.speedIndex, 3);
    EXPECT_EQ(seen.recordingMode, 0);
    EXPECT_TRUE(seen.writeCdText);
    EXPECT_FALSE(seen.powerCalibration);
    EXPECT_DOUBLE_EQ(seen.gapSeconds, 1.239);
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "GapSec", "<none>"), "<none>");
    EXPECT_EQ(m_app->ExitInstance(), 0);
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "BurnSpeed"), "3");
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "Mode"), "0");
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "WriteCDText"), "1");
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "OPC"), "0");
    EXPECT_EQ(GetProfileString(kSectionCDBurn, "GapSec"), "123");
}

TEST_F(WavorAppStart, ClosingTheMainWindowAndTheExitWriteTheSettingsOnce)
{
    ASSERT_TRUE(Start());
    settings::kPreRollBuffs.Write(13);
    const SettingsDisk disk;
    ASSERT_TRUE(m_app->GetMainFrame()->close());
    EXPECT_EQ(disk.WriteCalls(), 1) << "the window's settings and the exit's, together";
    EXPECT_EQ(GetProfileInt(kSectionWavor, "PreRollBuffs", 0), 13);
    EXPECT_EQ(m_app->ExitInstance(), 0);
    EXPECT_EQ(disk.WriteCalls(), 1) << "nothing left for the exit to write";
}

TEST_F(WavorAppStart, ExitDeletesTheClipboardFileButNotItsPeakFileAndClosesTheFrame)
{
    ASSERT_TRUE(Start());
    g_strClipboardFile = WriteWave("clip.wav");
    const QString peaks = WriteWave("clip.pkf");
    QApplication::processEvents();
    RouteCommand(*m_app->GetMainFrame(), AppCmd::kExit);
    EXPECT_FALSE(QFile::exists(g_strClipboardFile));
    EXPECT_TRUE(QFile::exists(peaks));
    EXPECT_FALSE(m_app->GetMainFrame()->isVisible());
    g_strClipboardFile.clear();
}

// One rule for unsaved work: a document that holds some asks once, whichever way it is closed,
// and the answer is obeyed (Cancel keeps it open, No closes it). Unsaved work is a modified
// fast-edit recording, or a wave the program made in the temp folder (Make Waves) and never
// saved.

enum class CloseBy { CloseSource, CloseBox, CloseAll, Exit };

void Close(CWavorApp& app, CWavorDoc& doc, CloseBy how)
{
    CMainFrame& frame = *app.GetMainFrame();
    switch (how) {
        case CloseBy::CloseSource:
            frame.MdiArea()->setActiveSubWindow(doc.Frames().constFirst());
            RouteCommand(frame, DocCmd::kCloseSource);
            break;
        case CloseBy::CloseBox:
            doc.Frames().constFirst()->close();
            break;
        case CloseBy::CloseAll:
            RouteCommand(frame, AppCmd::kCloseAll);
            break;
        case CloseBy::Exit:
            RouteCommand(frame, AppCmd::kExit);
            break;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct UnsavedWork {
    const char* name;
    bool fastEdit;
    bool madeWave;      // a wave of the program's in the temp folder, else one of the user's
    const char* asked;  // the question's opening words
};

const UnsavedWork kUnsaved[] = {
    {"modified fast-edit recording", true, false, "The file: "},
    {"Make Waves result", false, true, "The file: "},
    {"Make Waves result in fast edit", true, true, "The file: "},
};

TEST_F(WavorAppStart, UnsavedWorkAsksOnceWhicheverWayItIsClosedAndTheAnswerIsObeyed)
{
    for (const UnsavedWork& work : kUnsaved)
        for (CloseBy how :
             {CloseBy::CloseSource, CloseBy::CloseBox, CloseBy::CloseAll, CloseBy::Exit})
            for (int answer : {Msg::IdCancel, Msg::IdNo}) {
                SCOPED_TRACE(QString("%1, close %2, answer %3")
                                 .arg(work.name)
                                 .arg(int(how))
                                 .arg(answer)
                                 .toStdString());
                ASSERT_TRUE(Start({"--no-splash"}));
                settings::kAskSaveCutList.Write(0);
                m_app->SetSingleFileMode(work.fastEdit);
                const QString path =
                    work.madeWave ? WriteWave("temp/ovtmp7.wav") : WriteWave("user/take.wav");
                auto* doc = dynamic_cast<CWavorDoc*>(m_app->OpenDocumentFile(path));
                ASSERT_NE(doc, nullptr);
                if (!work.madeWave) doc->SetModifiedFlag(true);
                QApplication::processEvents();
                TestMessages().Clear();
                TestMessages().Answer({answer});
                Close(*m_app, *doc, how);
                const std::vector<QString> texts = TestMessages().Texts();
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_TRUE(texts[0].startsWith(work.asked)) << texts[0].toStdString();
                EXPECT_TRUE(texts[0].contains(QFileInfo(path).fileName()));
                EXPECT_EQ(m_app->Documents().size(), answer == Msg::IdCancel ? 1 : 0);
                if (how == CloseBy::Exit) {
                    EXPECT_EQ(m_app->GetMainFrame()->isVisible(), answer == Msg::IdCancel);
                }
                TestMessages().Clear();
                m_app.reset();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(TestMessages().Texts().empty()) << "asked again at shut-down";
                QFile::remove(path);
            }
}

TEST(WavorApp, TheTuneDatabaseNeverEntersTheRecentFileList)
{
    CWavorApp app;
    app.LoadStdProfileSettings(4);
    const QString folder = TestFolder();
    app.AddToRecentFileList(folder + "/ZA7/OvTuneDb.xml");
    EXPECT_EQ(app.RecentFiles().Count(), 0);
    app.AddToRecentFileList(folder + "/ZA7/ovtunedb.xml");  // other letter case: kept
    app.AddToRecentFileList(folder + "/take.wav");
    EXPECT_EQ(app.RecentFiles().Count(), 2);
    EXPECT_EQ(app.RecentFiles().At(0), folder + "/take.wav");
}

// The tune library reads the program's settings object as it is at each file added, and the
// stored "TuneDB" values once the program has started.
TEST_F(WavorAppStart, TheTuneLibraryReadsTheProgramsSettings)
{
    WriteProfileString(kSectionTuneDB, "RootPath", TestFolder() + "/lib/");
    WriteProfileString(kSectionTuneDB, "FmtCheck", "0000");
    WriteProfileInt(kSectionTuneDB, "UseTagInfo", 0);
    ASSERT_TRUE(Start());
    const TuneDbSettings stored = CurrentTuneDbSettings();
    EXPECT_EQ(stored.rootPath, TestFolder() + "/lib/");
    EXPECT_FALSE(stored.useTagInfo);
    EXPECT_EQ(stored.fmtList, "3210");
    EXPECT_EQ(stored.fmtCheck, "0000");

    const QString song = WriteWave("Band/Record/Song.wav");
    CTuneDb db;
    db.AddFile(song, false);
    EXPECT_TRUE(db.RecordAt(0).Artist.isEmpty()) << "no folder-name tags while they are off";
    settings::kFmtCheck.Write(QStringLiteral("0111"));  // as the preferences do
    db.AddFile(song, false);
    EXPECT_EQ(db.RecordAt(1).Artist, "Band");
    EXPECT_EQ(db.RecordAt(1).Album, "Record");

    m_app.reset();
    EXPECT_TRUE(CurrentTuneDbSettings().rootPath.isEmpty()) << "the program's values go with it";
}

TEST(WavorApp, SettingsMakeOneRoundTripFromAStoredFile)
{
    {
        QDir().mkpath(QFileInfo(ProfileFilePath()).path());
        QFile ini(ProfileFilePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(R"([Wavor]
PreRollBuffs=50
DispFontSize=8
DispLimit=2
LoopPreview=0
SyncHScroll=0
Nudge=250
SingleFileMode=1
WarningFlags=0x2
BkColorR=300
BkColorG=1
BkColorB=2
TopMargin=1.25
DriverTechnology=1
OpenLastEdited=1
MMEPlayDev=3
[CDBurn]
GapSec=150
)");
    }
    const QByteArray outId("hw:1,0", 6);
    WriteProfileBinary(kSectionWavor, "GuidDevOut", outId);

    CWavorApp app;
    app.m_Globals.Load();
    app.LoadSettings();
    EXPECT_EQ(settings::kPreRollBuffs.Read(), 18);
    EXPECT_EQ(settings::kDispFontSize.Read(), 20);
    EXPECT_EQ(settings::kDispLimit.Read(), 2);  // millions of samples
    EXPECT_EQ(settings::kLoopPreview.Read(), 0);
    EXPECT_FALSE(settings::kSyncHScroll.Read());
    EXPECT_EQ(settings::kNudge.Read(), 250);
    EXPECT_TRUE(settings::kSingleFileMode.Read());
    EXPECT_TRUE(app.IsSingleFileMode());  // the cut list mode
    EXPECT_EQ(settings::kWarningFlags.Read(), 2u);
    EXPECT_EQ(settings::kBkColor.Read(), COLORREF(44 + 256 * 1 + 65536 * 2));
    EXPECT_DOUBLE_EQ(settings::kTopMargin.Read(), 1.25);
    EXPECT_DOUBLE_EQ(settings::kLeftMargin.Read(), 0.5);
    EXPECT_DOUBLE_EQ(settings::kBurnGap.Read(), 1.5);
    EXPECT_EQ(settings::kMMEPlayDev.Read(), 3);
    EXPECT_EQ(TempFolder(), DefaultTempFolder());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(settings::kGuidDevOut.Read().data()), 6),
              outId);

    // Written back: the device settings of the driver in use, then the settings object.
    WriteProfileInt(kSectionWavor, "MMEPlayDev", 9);  // rewritten from the value held
    app.SaveDeviceSettings();
    app.m_Globals.Save();
    EXPECT_EQ(GetProfileInt(kSectionWavor, "PreRollBuffs", 0), 18);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "DriverTechnology", 0), 1);
    EXPECT_EQ(GetProfileBinary(kSectionWavor, "GuidDevOut").left(6), outId);
    EXPECT_EQ(GetProfileBinary(kSectionWavor, "GuidDevOut").size(), 16);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "MMEPlayDev", 0), 3);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "LoopPreview", 1), 0);
    EXPECT_EQ(GetProfileInt(kSectionCDBurn, "GapSec", 0), 150);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "OpenLastEdited", 0), 1);
    settings::kLoopPreview.Write(1);
}

TEST(WavorApp, WithNothingStoredTheDefaultsHold)
{
    CWavorApp app;
    app.m_Globals.Load();
    app.LoadSettings();
    EXPECT_EQ(settings::kPreRollBuffs.Read(), 7);
    EXPECT_EQ(settings::kDispFontSize.Read(), 90);
    EXPECT_EQ(settings::kDispLimit.Read(), 3);  // millions of samples
    EXPECT_EQ(settings::kLoopPreview.Read(), 1);
    EXPECT_TRUE(settings::kSyncHScroll.Read());
    EXPECT_EQ(settings::kWarningFlags.Read(), 0xFFFFFFFFu);
    EXPECT_EQ(settings::kWfmColor.Read(), COLORREF(0x800000));
    EXPECT_EQ(settings::kDriverTechnology.Read(), 1);
    EXPECT_FALSE(app.IsSingleFileMode());  // the cut list mode
}

TEST(WavorApp, DeviceSettingsOfTheMultimediaDriverWriteTheDeviceNumbers)
{
    CWavorApp app;
    settings::kDriverTechnology.Write(0);
    settings::kMMERecDev.Write(2);
    settings::kMMEPlayDev.Write(1);
    app.SaveDeviceSettings();
    EXPECT_EQ(GetProfileInt(kSectionWavor, "DriverTechnology", 1), 0);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "MMERecDev", 0), 2);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "MMEPlayDev", 0), 1);
    EXPECT_TRUE(GetProfileBinary(kSectionWavor, "GuidDevIn").isNull());
}

TEST(WavorApp, ChangingTheDriverReplacesTheDeviceObjectAtOnce)
{
    CWavorApp app;
    app.CreateAudioDevice();
    CSoundIO* first = app.GetSoundIO();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(dynamic_cast<CDirectSound*>(first), nullptr);
    settings::kDriverTechnology.Write(0);  // the message-driven device
    app.CreateAudioDevice();
    CSoundIO* second = app.GetSoundIO();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(dynamic_cast<CMMEAudio*>(second), nullptr);
    // A new device object was made while the old one was still alive, so the two addresses
    // cannot coincide by reuse of freed memory; the transport holds the new one.
    EXPECT_NE(second, first);
    EXPECT_EQ(CWaveIO::Transport().Links().GetSoundDevice(), second);
}

TEST_F(WavorAppStart, TheStatusPanesReadTheActiveAudioWindow)
{
    const QString wave = WriteWave("take.wav");
    ASSERT_TRUE(Start({wave}));
    CMainFrame* frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->Hooks().viewStatus);
    const ActiveViewStatus status = frame->Hooks().viewStatus(frame->ActiveChildFrame());
    EXPECT_EQ(status.kind, ActiveViewStatus::Kind::Wave);
    EXPECT_EQ(status.channels, 2);
    EXPECT_EQ(status.sampleRate, 44100);
    EXPECT_EQ(status.bitsText, "16 Bits");
    EXPECT_EQ(frame->Hooks().viewStatus(nullptr).kind, ActiveViewStatus::Kind::NoChild);
}

// An MP3 (or Layer II) or AIFF file given to the program is decoded into a wave file beside it,
// which opens as the document; the original stays.
TEST_F(WavorAppStart, Mp3AndAiffFilesOpenAsTheWaveFileDecodedBesideThem)
{
    ASSERT_TRUE(Start());
    const QString wave = TestFolder() + "/tone.wav";
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth",
                                        "1", "sine", "440", "vol", "0.5"}),
              0);
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
    };
    const QString mp3 = TestFolder() + "/tone.mp3";
    const QString aiff = TestFolder() + "/tone.aiff";
    const QString mp2 = TestFolder() + "/tone.mp2";
    const Case cases[] = {
        {"mp3", "lame", {"--quiet", "-b", "128", wave, mp3}},
        {"aiff", "sox", {wave, aiff}},
        {"mp2", "ffmpeg", {"-v", "error", "-y", "-i", wave, "-c:a", "mp2", mp2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QProcess::execute(c.program, c.arguments), 0);
        const QString source = c.arguments.last();
        TestMessages().Clear();
        g_bAbort = 1;  // a stop pressed during an earlier run stops no later conversion
        EXPECT_EQ(m_app->OpenConverted(source), 0);
        EXPECT_TRUE(TestMessages().Texts().empty()) << TestMessages().Texts().front().toStdString();
        const QStringList open = OpenPaths();
        ASSERT_FALSE(open.isEmpty());
        EXPECT_TRUE(open.last().endsWith(".wav"));
        EXPECT_NE(open.last(), wave);
        EXPECT_TRUE(QFileInfo(open.last()).size() > 44);
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

// A WMA is decoded into a wave beside it; a compressed wave, once the user agrees, into a
// "_pcm.wav" beside it. Declining opens nothing and writes nothing.
TEST_F(WavorAppStart, WmaAndCompressedWavesOpenAsTheirPcmWave)
{
    ASSERT_TRUE(Start());
    const QString wave = TestFolder() + "/voice.wav";
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", wave, "synth",
                                        "1", "sine", "300", "vol", "0.5"}),
              0);
    const QString wma = TestFolder() + "/voice.wma";
    const QString adpcm = TestFolder() + "/voice-adpcm.wav";
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-i", wave, "-c:a", "wmav2", wma}), 0);
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-i", wave, "-c:a", "adpcm_ms", adpcm}),
              0);

    TestMessages().Clear();
    EXPECT_EQ(m_app->OpenConverted(wma), 0);
    EXPECT_TRUE(TestMessages().Texts().empty());
    ASSERT_FALSE(OpenPaths().isEmpty());
    EXPECT_TRUE(OpenPaths().last().endsWith(".wav"));
    EXPECT_NE(OpenPaths().last(), wave);  // voice.wav exists already and is kept
    EXPECT_GT(QFileInfo(OpenPaths().last()).size(), 44 + 2 * 20000);

    const QString pcm = TestFolder() + "/voice-adpcm_pcm.wav";
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdNo});
    EXPECT_NE(m_app->OpenConverted(adpcm), 0);
    EXPECT_FALSE(QFileInfo::exists(pcm));
    TestMessages().Answer({Msg::IdYes});
    EXPECT_EQ(m_app->OpenConverted(adpcm), 0);
    ASSERT_EQ(TestMessages().Shown().size(), 2u);  // the two questions, no error
    EXPECT_EQ(OpenPaths().last(), pcm);
    EXPECT_GT(QFileInfo(pcm).size(), 44 + 2 * 20000);
}

}  // namespace
