// tests/shell/AppCommandsTest.cpp — the application's commands against real wave files: File > Open
// with the remembered file type (at first every type it opens), the one open route of the
// command line and of a later start, Delete Files (its question, and Enter in every question
// whose Yes deletes audio saved nowhere else).
#include "document/DocumentCommandIds.h"
#include "shell/DebugDlg.h"
#include "shell/MainFrame.h"
#include "shell/SingleInstance.h"
#include "shell/Splash.h"
#include "shell/StatusBarWithProgress.h"
#include "shell/TempRecoveryDlg.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"

#include "document/ClipboardWave.h"
#include "document/DocumentServices.h"
#include "engine/ShellServices.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "platform/ui/UiDocument.h"
#include "tests/engine/TempHolder.h"
#include "tests/shell/TempMaker.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/EventWait.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// Makes the folder if needed and writes 441 stereo 16-bit frames of 4 bytes each, 1764 bytes or 10
// ms at 44.1 kHz. The bytes are not zero, so the file holds more than silence. Returns the full
// path.
QString WriteWaveIn(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    WavBuilder().Format(1, 2, 44100, 16).Data(QByteArray(4 * 441, '\1')).WriteTo(path);
    return path;
}

// Runs each test against a freshly started application. The message recorder outlives a single
// test, so it is cleared on both sides: texts or answers left by one test would otherwise be
// counted or used by the next.
class AppCommands : public testing::Test {
protected:
    void SetUp() override
    {
        m_app = StartTestApplication();
        ASSERT_NE(m_app, nullptr);
        TestMessages().Clear();
    }
    void TearDown() override
    {
        EndTestApplication(m_app);
        TestMessages().Clear();
    }
    // The paths of the open documents in the application's own order. Comparing the whole list
    // also catches a file opened twice or one that should not have opened.
    QStringList OpenPaths() const
    {
        QStringList paths;
        for (UiDocument* document : m_app->Documents()) paths << document->PathName();
        return paths;
    }
    std::unique_ptr<CWavorApp> m_app;
};

TEST_F(AppCommands, OpenRemembersTheFileTypeAndStopsAtTheFirstFileThatFails)
{
    const QString folder = TestFolder() + "/open";
    const QString one = WriteWaveIn(folder, "one.wav");
    const QString three = WriteWaveIn(folder, "three.wav");
    WriteProfileInt(kSectionWavor, "LastOpenType", 3);
    int offeredType = -1;
    // Stands in for the Open dialog. filterIndex goes in as the type to offer and comes out as the
    // type the user picked; returning true means the choice was confirmed.
    m_app->m_chooseFilesToOpen = [&](QStringList& paths, int& filterIndex) {
        offeredType = filterIndex;
        // The missing file sits between two good ones, so the result shows both halves of the
        // rule: what came before it stays open, and what comes after it is not tried.
        paths = {one, folder + "/missing.wav", three};
        filterIndex = 5;
        return true;
    };
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kFileOpen));
    EXPECT_EQ(offeredType, 3);
    // The chosen type is stored even though one of the files failed to open.
    EXPECT_EQ(GetProfileInt(kSectionWavor, "LastOpenType", 0), 5);
    EXPECT_EQ(OpenPaths(), QStringList{one});
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("was not found"));
    // The remembered path is that of the file that did open, not of the missing one after it.
    EXPECT_EQ(GetProfileString(kSectionWavor, "LastPath", ""), one);
}

TEST_F(AppCommands, AStoredFileTypeOutOfRangeOffersTheFirst)
{
    WriteProfileInt(kSectionWavor, "LastOpenType", 42);
    int offeredType = -1;
    m_app->m_chooseFilesToOpen = [&](QStringList&, int& filterIndex) {
        offeredType = filterIndex;
        return false;
    };
    m_app->OnFileOpen();
    // 42 names no type, so the dialog is offered the type that covers everything. The stored value
    // is replaced only when a choice is confirmed, hence the 42 that remains.
    EXPECT_EQ(offeredType, CWavorApp::kOpenAllTypes);
    EXPECT_EQ(GetProfileInt(kSectionWavor, "LastOpenType", 0), 42) << "cancelled: unchanged";
}

// The Open dialog's file type at its start, as the stored number names it: nothing stored (a
// first Open) or a number that names no type shows every type the program opens; a number
// stored before that type came names what it named then.
TEST_F(AppCommands, OpenStartsOnTheStoredTypeOrEveryTypeItOpens)
{
    struct TypeCase {
        std::optional<int> stored;
        QString shown;
    };
    const QString everyType = CWavorApp::OpenFileTypes().first();
    // Stored numbers are not positions in the shown list: 0 names the wave type although the list
    // begins with the entry for every type. Adding a type must therefore not shift the numbers
    // that profiles already hold.
    const TypeCase cases[] = {{std::nullopt, everyType},
                              {0, "Wave File (*.wav)"},
                              {1, "MP3 audio (*.mp3)"},
                              {4, "Video Files (*.avi *.asf *.mpg *.mpeg)"},
                              {5, "All files (*)"},
                              {CWavorApp::kOpenAllTypes, everyType},
                              {42, everyType}};
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        if (c.stored)
            WriteProfileInt(kSectionWavor, "LastOpenType", *c.stored);
        else
            DeleteProfileValue(kSectionWavor, "LastOpenType");
        QString shown;
        // Set up before OnFileOpen, which does not return until the dialog is closed. The filter
        // is read first and the dialog then rejected, so no file is opened.
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            shown = dialog.selectedNameFilter();
            dialog.reject();
        });
        m_app->OnFileOpen();
        EXPECT_EQ(shown, c.shown);
    }
}

// The first file type takes an MP3 beside the waves, and every other kind of file the program
// opens, and nothing else.
TEST(OpenFileTypes, TheFirstTakesEveryKindOfFileTheProgramOpens)
{
    const QString first = CWavorApp::OpenFileTypes().first();
    // Takes the text after the bracket, drops the closing bracket and splits at the spaces. "MP3
    // audio (*.mp3)" would give the single pattern "*.mp3".
    const QStringList patterns = first.section(u'(', 1).chopped(1).split(u' ');
    const QStringList opened = {"take.wav", "song.mp3",  "song.mp2", "song.mpa",
                                "clip.aif", "clip.aiff", "talk.wma", "film.avi",
                                "film.asf", "film.mpg",  "film.mpeg"};
    for (const QString& name : opened)
        EXPECT_TRUE(QDir::match(patterns, name)) << name.toStdString();
    for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("song.flac")})
        EXPECT_FALSE(QDir::match(patterns, name)) << name.toStdString();
    // With the first entry left out, the remaining types are numbered from 0, so their count is
    // the next free number. That is the one kOpenAllTypes must have to clash with none of them.
    EXPECT_EQ(CWavorApp::OpenFileTypes().mid(1).size(), CWavorApp::kOpenAllTypes);
}

TEST_F(AppCommands, AHandedOverFileOpensOnceAndComesForwardAgain)
{
    const QString folder = TestFolder() + "/handed";
    const QString take = WriteWaveIn(folder, "take.wav");
    m_app->OnHandedOverFiles({take});
    EXPECT_EQ(OpenPaths(), QStringList{take});
    // Cleaned as text, this path is the first one again, though it is spelled differently.
    // Comparing the raw strings would open a second document on the same file.
    m_app->OnHandedOverFiles({take + "/../take.wav"});  // the same file: brought forward
    EXPECT_EQ(OpenPaths(), QStringList{take});
}

TEST_F(AppCommands, DeleteFilesTakesPeakAndSessionFilesButNeverAFileInUse)
{
    const QString folder = TestFolder() + "/delete";
    const QString open = WriteWaveIn(folder, "open.wav");
    const QString gone = WriteWaveIn(folder, "gone.wav");
    // Both companions are created as empty files, since only their names tie them to the wave that
    // is deleted.
    for (const QString& companion :
         {CWaveUtils::PeakFileNameOf(gone), CWaveUtils::SessionFileNameFor(gone)}) {
        QFile file(companion);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_NE(m_app->OpenDocumentFile(open), nullptr);
    m_app->m_chooseFilesToDelete = [&](QStringList& paths) {
        // The file that may go comes first and the open one second, so one confirmed list produces
        // both a deletion and a refusal.
        paths = {gone, open};
        return true;
    };
    TestMessages().Answer({Msg::IdYes});
    m_app->OnDeleteFiles();
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(CWaveUtils::PeakFileNameOf(gone)));
    EXPECT_FALSE(QFile::exists(CWaveUtils::SessionFileNameFor(gone)));
    EXPECT_TRUE(QFile::exists(open)) << "an open document's file is refused";
    // One message is the question and the other the refusal that names open.wav. The deletion that
    // succeeded adds no message of its own.
    ASSERT_EQ(TestMessages().Shown().size(), 2u);
    EXPECT_EQ(TestMessages().Shown()[0].caption, "Delete File");
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith(
        "Are you sure you want to delete the following files:\n "));
    EXPECT_TRUE(TestMessages().Texts()[1].contains("open.wav"));
}

// The question names each file once, without a comma after the last, and one file as one.
TEST_F(AppCommands, DeleteFilesAsksAboutExactlyTheFilesChosen)
{
    const QString folder = TestFolder() + "/delete";
    const QString one = WriteWaveIn(folder, "one.wav");
    const QString two = WriteWaveIn(folder, "two.wav");
    struct Case {
        const char* name;
        QStringList chosen;
        QString asked;
    };
    const Case cases[] = {
        {"one file", {one}, "Are you sure you want to delete the following file:\n " + one},
        {"two files",
         {one, two},
         "Are you sure you want to delete the following files:\n " + one + ", " + two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->m_chooseFilesToDelete = [&c](QStringList& paths) {
            paths = c.chosen;
            return true;
        };
        // The recorder is emptied for each case, so the first text below is this case's question.
        TestMessages().Clear();
        // Answering No keeps the files, which the second case needs because it asks about one.wav
        // again.
        TestMessages().Answer({Msg::IdNo});
        m_app->OnDeleteFiles();
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_EQ(TestMessages().Texts()[0], c.asked);
        for (const QString& path : c.chosen) EXPECT_TRUE(QFile::exists(path));
    }
}

namespace {

using BoxPress = std::function<void(QMessageBox&)>;

// Answers the message boxes as they come, one press each, in order.
void PressInTurn(QList<BoxPress> presses)
{
    // Ends the chain: with no presses left, no further box is answered.
    if (presses.isEmpty()) return;
    // The lambda owns its copy of the list and is mutable because taking the first press shortens
    // that copy. With {PressYes, PressEnter}, the first box gets Yes and the second is left with
    // {PressEnter}.
    WhenModal<QMessageBox>([presses](QMessageBox& box) mutable {
        const BoxPress press = presses.takeFirst();
        // The wait for the next box is set up before this one is pressed, because the press may
        // let the program go straight on to its next question.
        PressInTurn(presses);
        press(box);
    });
}

// Enter, where the box puts the keyboard focus.
void PressEnter(QMessageBox& box)
{
    // The key goes to the widget that has the focus, so the box's own choice of default button
    // decides the outcome. The box itself takes the key when nothing in it has the focus.
    QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
}

void PressYes(QMessageBox& box)
{
    // Clicks the button directly, whatever the default is, to get past a question that is not the
    // one being tested.
    box.button(QMessageBox::Yes)->click();
}

}  // namespace

// A question whose Yes deletes audio that may be saved nowhere else answers No to Enter, in the
// program's own message boxes: the recovery window's Discard, Delete All Temp Files' question
// about recordings and results, and Delete Files.
TEST_F(AppCommands, EnterKeepsAudioThatIsSavedNowhereElse)
{
    const QString temp = TestFolder() + "/temp";
    // Points the program's temp folder into the test's folder, so the deleting commands work on
    // files made here.
    settings::kTempPath.Write(temp);
    // Real Qt boxes replace the recorder for this test, because a recorded answer could not show
    // which button Enter reaches.
    QtMessageBoxHandler boxes;
    IMessageBoxHandler* previous = SetMessageBoxHandler(&boxes);
    struct Case {
        const char* name;
        // Each ask makes its file and then runs the command, which blocks in its question until a
        // press arrives. An empty result means that the file could not be made.
        std::function<QString()> ask;  // asks; returns the file the question is about
        QList<BoxPress> presses;
    };
    const Case cases[] = {
        {"recovery window: Discard",
         [&] {
             const QString take = WriteWaveIn(temp, "ovtmp1.wav");
             CTempRecoveryDlg window({{take, {TempFileKind::Take, {}}}}, {});
             window.show();
             window.DiscardButton()->click();
             return take;
         },
         {PressEnter}},
        {"Delete All Temp Files: recordings and results",
         [&] {
             // The process that made the take is killed first, so no running program holds the
             // file and the command has to ask about it. The general question comes first and gets
             // Yes; only the second, about recordings, gets Enter.
             TempMaker recording(temp, {"take", "1"});
             EXPECT_TRUE(recording.Ready());
             EXPECT_TRUE(recording.Kill());
             m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles);
             return recording.Files().value(0);
         },
         {PressYes, PressEnter}},
        {"Delete Files",
         [&] {
             const QString take = WriteWaveIn(TestFolder() + "/music", "take.wav");
             m_app->m_chooseFilesToDelete = [take](QStringList& paths) {
                 paths = {take};
                 return true;
             };
             m_app->OnDeleteFiles();
             return take;
         },
         {PressEnter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before ask, which returns only after its boxes have been answered.
        PressInTurn(c.presses);
        const QString file = c.ask();
        // An empty path would make the check for the kept file meaningless, so a failed
        // preparation stops the test here.
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(QFile::exists(file)) << "Enter deleted it";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "every question was answered";
    }
    // The handler is a local object, so the previous one must be back before it goes out of scope.
    SetMessageBoxHandler(previous);
}

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningProgram)
{
    // The settings file's path identifies the running program: two instances with the same key
    // compete, and instances with different keys do not.
    const QString key = TestFolder() + "/settings.ini";
    CSingleInstance running(key);
    ASSERT_TRUE(running.BecomePrimary());
    QStringList received;
    running.SetReceiver([&received](const QStringList& paths) { received = paths; });

    CSingleInstance second(key);
    EXPECT_FALSE(second.BecomePrimary()) << "two processes never share one settings file";
    // -1 means that the hand-over has not returned yet, which keeps a refusal (0) apart from a
    // call that is still waiting.
    std::atomic<int> handed{-1};
    // HandOver runs on a second thread so that this one stays free to handle events and answer it,
    // as a separate process would leave the running program free.
    std::thread starter([&] { handed = second.HandOver({"/music/take.wav"}) ? 1 : 0; });
    EXPECT_TRUE(WaitUntil([&] { return handed.load() >= 0; }));
    starter.join();
    EXPECT_EQ(handed.load(), 1);
    // Answered at once, handed to the receiver from the event loop afterwards.
    EXPECT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"/music/take.wav"});

    // A different settings file gives a different key, so this instance becomes primary although
    // the first one is still running.
    CSingleInstance otherSettings(TestFolder() + "/other.ini");
    EXPECT_TRUE(otherSettings.BecomePrimary());
}

// A later start while the running program is still starting (its Tip of the Day open before
// the receiver is set): the request is answered and its file opens once the receiver is set.
TEST(SingleInstance, AFileHandedOverBeforeTheReceiverIsSetIsGivenToIt)
{
    const QString key = TestFolder() + "/early.ini";
    CSingleInstance running(key);
    ASSERT_TRUE(running.BecomePrimary());
    CSingleInstance second(key);
    std::atomic<int> handed{-1};
    // No receiver is set at this point, yet the later start must get its answer at once and not
    // wait for the program to finish starting.
    std::thread starter([&] { handed = second.HandOver({"/music/early.wav"}) ? 1 : 0; });
    EXPECT_TRUE(WaitUntil([&] { return handed.load() >= 0; }));
    starter.join();
    EXPECT_EQ(handed.load(), 1);
    // A list of lists keeps the deliveries apart, so the comparison at the end expects one
    // delivery holding one path and not merely that the path arrived.
    QList<QStringList> received;
    running.SetReceiver([&received](const QStringList& paths) { received.append(paths); });
    // Given from the event loop, as every hand-over is, never inside SetReceiver's caller.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(WaitUntil([&received] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{QStringList{"/music/early.wav"}});
}

TEST_F(AppCommands, TheDebugWindowToggles)
{
    CMainFrame* frame = m_app->GetMainFrame();
    EXPECT_TRUE(frame->TriggerCommand(AppCmd::kDebugWindow));
    ASSERT_NE(g_pDebugDlg, nullptr);
    EXPECT_TRUE(frame->CommandAction(AppCmd::kDebugWindow)->isChecked());
    frame->TriggerCommand(AppCmd::kDebugWindow);
    // Either state counts as closed, because a window that is to be deleted later may still exist,
    // hidden, until the event loop runs.
    EXPECT_TRUE(!g_pDebugDlg || !g_pDebugDlg->isVisible());
    EXPECT_FALSE(frame->CommandAction(AppCmd::kDebugWindow)->isChecked());
    frame->TriggerCommand(AppCmd::kDebugWindow);  // reopened in the same turn
    // Carries out deletions still pending from the close above. They must not take the reopened
    // window with them or clear the pointer to it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(g_pDebugDlg, nullptr);
    EXPECT_TRUE(g_pDebugDlg->isVisible());
    delete g_pDebugDlg;
}

// Cancels every save dialog and counts them.
class CancellingShell final : public DefaultDocumentServices {
public:
    // Returning false is the answer of a cancelled dialog, so nothing is saved. The counter is
    // what shows that a command got as far as asking for a file name.
    bool ChooseSaveFile(QString&, const QString&, const QString&) override
    {
        ++saveDialogs;
        return false;
    }
    int saveDialogs = 0;
};

TEST_F(AppCommands, PasteAsNewFileNeedsOurOwnWaveOnTheClipboard)
{
    CancellingShell shell;
    IDocumentServices* previous = SetDocumentServices(&shell);
    CMainFrame* frame = m_app->GetMainFrame();
    QAction* item = frame->CommandAction(DocCmd::kPasteAsNewFile);
    const QString clip = WriteWaveIn(TestFolder() + "/temp", "ovtmpclip.wav");
    // The clipboard takes ownership of the data object once it is set, so the test does not delete
    // it.
    auto* data = new QMimeData;
    data->setData("audio/wav", QByteArray());
    QGuiApplication::clipboard()->setMimeData(data);
    // This file exists, so the refusal that follows can only come from the clipboard's content and
    // not from a missing file.
    g_strClipboardFile = clip;
    EXPECT_FALSE(frame->TriggerCommand(DocCmd::kPasteAsNewFile))
        << "another program's wave is never pasted";
    AnnounceClipboardWave();
    // Now the clipboard is marked as the program's own and only the file is missing, so each
    // refusal in this test has a single cause.
    g_strClipboardFile = TestFolder() + "/temp/gone.wav";
    // The menu takes its state while the file is missing. It is not updated again before the
    // command that succeeds, so a stale greyed item must not block a paste that has become
    // possible.
    frame->UpdateMenu(frame->menuBar()->actions().first()->menu());
    EXPECT_FALSE(frame->TriggerCommand(DocCmd::kPasteAsNewFile)) << "the clipboard's file is gone";
    g_strClipboardFile = clip;
    EXPECT_TRUE(frame->TriggerCommand(DocCmd::kPasteAsNewFile));
    EXPECT_TRUE(item->isEnabled());
    // One dialog for the one accepted paste: the two refusals before it stopped before asking for
    // a name.
    EXPECT_EQ(shell.saveDialogs, 1);
    // The path still names an existing file, so this last refusal shows that the clipboard's
    // content is checked too and that the path alone is not enough.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(frame->TriggerCommand(DocCmd::kPasteAsNewFile)) << "no wave on the clipboard";
    g_strClipboardFile.clear();
    SetDocumentServices(previous);
}

// Beside the user's files, Delete All Temp Files removes the work files of instances that are
// gone and keeps those a running edit holds.
TEST_F(AppCommands, DeleteAllTempFilesRemovesWorkFilesNoRunningInstanceHolds)
{
    const QString folder = TestFolder() + "/recordings";
    QDir().mkpath(folder);
    // Kept alive to the end of the test, since the object stands for the edit that holds the file
    // while the command runs.
    WorkFile running;  // an edit of this instance in progress
    ASSERT_TRUE(running.Create(folder + "/take.wav"));
    QProcess ended;
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForFinished());
    const QString left = folder + QString("/.take.wav.wavor-work-%1-1.wav").arg(ended.processId());
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TestMessages().Answer({Msg::IdYes});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    EXPECT_FALSE(QFile::exists(left));
    // The general Yes does not reach this file, because its holder is still there.
    EXPECT_TRUE(QFile::exists(running.Path()));
}

TEST_F(AppCommands, DeleteAllTempFilesKeepsWhatOpenWindowsAndTheClipboardUse)
{
    const QString temp = TestFolder() + "/temp";
    settings::kTempPath.Write(temp);
    // All three waves lie in the same folder and share a name prefix, so only their use can decide
    // which of them is kept.
    const QString open = WriteWaveIn(temp, "ovtmp_open.wav");
    const QString clip = WriteWaveIn(temp, "ovtmp_clip.wav");
    const QString stale = WriteWaveIn(temp, "ovtmp_stale.wav");
    ASSERT_NE(m_app->OpenDocumentFile(open), nullptr);
    // The path alone marks this file as in use; nothing is put on the system clipboard here.
    g_strClipboardFile = clip;
    // The stale wave holds audio and no record says what it is: the second question asks for it.
    TestMessages().Answer({Msg::IdYes, Msg::IdYes});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    EXPECT_TRUE(QFile::exists(open));
    EXPECT_TRUE(QFile::exists(clip));
    EXPECT_FALSE(QFile::exists(stale));
    // The status bar must be back at its resting text when the command ends.
    EXPECT_EQ(m_app->GetMainFrame()->StatusBar()->PaneText(0), "Ready");
    // This is a global that outlives the application object, so a path left here would reach the
    // tests that follow.
    g_strClipboardFile.clear();
}

TEST_F(AppCommands, StatusPanesGreyedWithoutAFileComeBackWhenOneOpens)
{
    CMainFrame* frame = m_app->GetMainFrame();
    const unsigned panes[] = {13, 14, 18, 59144};  // channels, rate, bits, time
    // Called by hand because the test does not wait for the event loop to become idle, which would
    // leave the panes with their old state.
    frame->UpdateIdleElements();
    for (unsigned id : panes) EXPECT_FALSE(frame->StatusBar()->PaneById(id)->isEnabled()) << id;

    ASSERT_NE(m_app->OpenDocumentFile(WriteWaveIn(TestFolder() + "/open", "take.wav")), nullptr);
    frame->UpdateIdleElements();
    for (unsigned id : panes) EXPECT_TRUE(frame->StatusBar()->PaneById(id)->isEnabled()) << id;
    // The rate is shown in kilohertz with one decimal and a leading space: 44100 becomes "
    // 44.1kHz".
    EXPECT_EQ(frame->StatusBar()->PaneById(14)->text(), " 44.1kHz");
}

TEST_F(AppCommands, DeleteAllTempFilesKeepsWhatAnotherRunningProgramHolds)
{
    const QString temp = TestFolder() + "/temp";
    settings::kTempPath.Write(temp);
    // Two holders with a wave each in the same folder, of which only the second is ended. The
    // files differ only in whether their owner still runs.
    TempHolder running(temp);
    TempHolder ended(temp);
    ASSERT_FALSE(running.Wave().isEmpty());
    ASSERT_FALSE(ended.Wave().isEmpty());
    ASSERT_TRUE(ended.End());
    // Puts a file under the held wave's peak name. It has to be kept together with the wave,
    // although the holder did not make it itself.
    QFile::copy(running.Wave(), CWaveUtils::PeakFileNameOf(running.Wave()));

    TestMessages().Answer({Msg::IdYes});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    EXPECT_TRUE(QFile::exists(running.Wave()));
    EXPECT_TRUE(QFile::exists(CWaveUtils::PeakFileNameOf(running.Wave())));
    EXPECT_FALSE(QFile::exists(ended.Wave()));

    // The same wave that was just kept must go once its holder has ended, which shows that the
    // holder protected it and not its name or content.
    ASSERT_TRUE(running.End());
    TestMessages().Answer({Msg::IdYes});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    EXPECT_FALSE(QFile::exists(running.Wave()));
}

// A take, an unsaved result and a kept session's edit may be the only copy of their audio:
// Delete All Temp Files names them and asks before it removes them; the rest goes either way.
TEST_F(AppCommands, DeleteAllTempFilesAsksBeforeItRemovesTakesResultsAndSessionAudio)
{
    const QString temp = TestFolder() + "/temp";
    settings::kTempPath.Write(temp);
    // The order matters below: the first three jobs make audio that may exist nowhere else, and
    // the last makes a plain copy that can go without a special question.
    const QStringList jobs[] = {{"take", "1"},
                                {"wave", "destination", TestFolder() + "/source.wav"},
                                {"wave", "session", TestFolder() + "/take.ses"},
                                {"wave", "copy"}};
    QStringList made;
    for (const QStringList& job : jobs) {
        TempMaker maker(temp, job);
        ASSERT_TRUE(maker.Ready());
        // The positions used below rely on one file per job, so that made[0] to made[2] are the
        // user's audio and made[3] is the copy.
        made << maker.Files();
        // Each maker is killed, so its file is left behind with no running program to hold it. A
        // live maker would keep the file from being deleted at all.
        ASSERT_TRUE(maker.Kill());
    }
    const QStringList userAudio = made.mid(0, 3);

    TestMessages().Clear();
    // Yes to the general question, No to the one about the user's audio. The No must protect only
    // the files named in it.
    TestMessages().Answer({Msg::IdYes, Msg::IdNo});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    ASSERT_EQ(TestMessages().Texts().size(), 2u);
    const QString asked = TestMessages().Texts()[1];
    for (const QString& path : userAudio) {
        EXPECT_TRUE(asked.contains(QFileInfo(path).fileName())) << asked.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << "the user said No";
    }
    // The question also says what kind of audio a file holds, using the text from the string
    // table.
    EXPECT_TRUE(asked.contains(LoadStringId(kStringTempKindTake)));
    // The copy is not named in the question and is removed although the second answer was No.
    EXPECT_FALSE(asked.contains(QFileInfo(made[3]).fileName()));
    EXPECT_FALSE(QFile::exists(made[3]));

    // The same files again with Yes to both questions, which shows that the second answer alone
    // had kept them.
    TestMessages().Answer({Msg::IdYes, Msg::IdYes});
    EXPECT_TRUE(m_app->GetMainFrame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    for (const QString& path : userAudio) EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AppCommands, TheWebCommandsSayWhenNoBrowserStarts)
{
    // No program on the search path: the desktop cannot hand the address to any browser.
    const QByteArray path = qgetenv("PATH");
    const QString empty = TestFolder() + "/no-programs";
    QDir().mkpath(empty);
    // The folder is real but empty, so a search for any browser or opener by name finds nothing.
    qputenv("PATH", empty.toLocal8Bit());
    // Desktop openers also look at this variable, which could name a browser by its full path and
    // so get round the empty search path.
    qunsetenv("BROWSER");
    TestMessages().Clear();
    for (unsigned id : {AppCmd::kWebHomepage, AppCmd::kDiscussionGroup})
        m_app->GetMainFrame()->TriggerCommand(id);
    // Restored before the checks, because a failing ASSERT leaves the test at once and the empty
    // path would then stay for the tests after it.
    qputenv("PATH", path);
    // Two commands, two messages: each failed start is reported on its own.
    ASSERT_EQ(TestMessages().Texts().size(), 2u);
    for (const QString& text : TestMessages().Texts())
        EXPECT_TRUE(text.startsWith("No web browser could be started to open http"))
            << text.toStdString();
}

}  // namespace
