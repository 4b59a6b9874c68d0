// tests/shell/HandOverToProgramTest.cpp — the running program takes files from later starts as
// main() wires it: the message about a file that does not open is a real modal box, during which
// the start that sent the file ends and its connection is closed; after OK the program still
// runs, and the next start's file opens. A question about a handed-over file outlives the
// window that was active when it came; a "file:" URL on the first start opens its file.
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "platform/ui/UiDocument.h"
#include "shell/CommandLine.h"
#include "shell/WavorApp.h"
#include "tests/shell/HandOverFixture.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/EventWait.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// The program's real message boxes while it lives, the test's recorder again afterwards.
class RealMessageBoxes {
public:
    RealMessageBoxes() : m_previous(SetMessageBoxHandler(&m_boxes)) {}
    ~RealMessageBoxes() { SetMessageBoxHandler(m_previous); }
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

private:
    QtMessageBoxHandler m_boxes;
    IMessageBoxHandler* m_previous;
};

QString WriteHandedOverWave(const QString& path)
{
    EXPECT_TRUE(WavBuilder()
                    .Format(1, 1, 44100, 16)
                    .Samples(std::vector<int32_t>(2000, 100), 1)
                    .WriteTo(path));
    return path;
}

// The program started as main() starts it: files handed over are opened as it opens them, and
// its message boxes are real ones. A later start beside it.
struct RunningProgram {
    RuntimeDirGuard guard;
    bool folderSet = (UseTestRuntimeFolder(), true);  // before the two below are made
    std::unique_ptr<CWavorApp> app;
    std::unique_ptr<RealMessageBoxes> boxes;  // once the program has started
    CSingleInstance running{ProfileFilePath()};
    const CSingleInstance later{ProfileFilePath()};

    // True when the program started and is the running one.
    bool Start()
    {
        app = StartTestApplication();
        if (!app || !running.BecomePrimary()) return false;
        boxes = std::make_unique<RealMessageBoxes>();
        running.SetReceiver([this](const QStringList& paths) { app->OnHandedOverFiles(paths); });
        return true;
    }
};

}  // namespace

TEST(HandOverToProgram, TheProgramOutlivesTheMessageAboutAHandedOverFileAndOpensTheNext)
{
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    std::unique_ptr<CWavorApp>& app = program.app;
    CSingleInstance& running = program.running;
    const CSingleInstance& later = program.later;

    // Why a file does not open: missing, not a regular file, unreadable.
    const QString fifo = TestFolder() + "/pipe.wav";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"missing", TestFolder() + "/missing.wav",
         "ERROR: The file " + TestFolder() + "/missing.wav was not found."},
        {"a FIFO", fifo, "ERROR: " + fifo + " is not a regular file: it cannot be opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            // The start that handed the file over ends, and its connection is closed and
            // freed, while the box is open.
            EXPECT_TRUE(TurnUntilTheConnectionIsClosedAndFreed(running));
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_TRUE(HandOverFromAnotherStart(later, {c.path}));
        EXPECT_TRUE(WaitUntil(
            [&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_EQ(shown, c.message);
    }

    const QString wave = WriteHandedOverWave(TestFolder() + "/next take.wav");
    EXPECT_TRUE(HandOverFromAnotherStart(later, {wave}));
    EXPECT_TRUE(WaitUntil([&] { return app->Documents().size() == 1; }, 10000));
    ASSERT_EQ(app->Documents().size(), 1);
    EXPECT_EQ(app->Documents().first()->PathName(), wave);
    EndTestApplication(app);
}

TEST(HandOverToProgram, AFileUrlOnTheFirstStartOpensItsFile)
{
    const QString wave = WriteHandedOverWave(TestFolder() + "/first take é.wav");
    const QString url = "file://" + QString::fromLatin1(QUrl::toPercentEncoding(wave, "/"));
    ASSERT_TRUE(url.contains("%20")) << url.toStdString();
    ASSERT_EQ(CommandLine::Parse({url}).paths, QStringList{wave}) << url.toStdString();
    std::unique_ptr<CWavorApp> app = StartTestApplication({url});
    ASSERT_TRUE(app);
    EXPECT_TRUE(TestMessages().Shown().empty()) << TestMessages().Texts().front().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return app->Documents().size() == 1; }, 10000));
    ASSERT_EQ(app->Documents().size(), 1);
    EXPECT_EQ(app->Documents().first()->PathName(), wave);
    EndTestApplication(app);
}

// The question about a compressed wave handed over comes while a window that ends by itself (a
// run's progress window) is the active one; that window goes while the question waits. The
// question stays, over the main window, and closed with Escape it converts nothing.
TEST(HandOverToProgram, TheCompressedWaveQuestionOutlivesAWindowThatEndsAndEscapeConvertsNothing)
{
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    std::unique_ptr<CWavorApp>& app = program.app;
    const CSingleInstance& later = program.later;

    const QString source = WriteHandedOverWave(TestFolder() + "/voice.wav");
    const QString adpcm = TestFolder() + "/adpcm1.wav";
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-i", source, "-c:a", "adpcm_ms", adpcm}),
              0);

    QPointer<QDialog> progress = new QDialog(app->MainFrame());  // modeless, as a progress window
    progress->show();
    ASSERT_TRUE(ActivateWindow(progress));
    QWidget* parentSeen = nullptr;
    bool stayed = false;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        parentSeen = box.parentWidget();
        QPointer<QMessageBox> guard = &box;
        delete progress.data();  // its work is done
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stayed = guard && box.isVisible();
        if (!guard) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    });
    EXPECT_TRUE(HandOverFromAnotherStart(later, {adpcm}));
    EXPECT_TRUE(WaitUntil([&] { return parentSeen && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(parentSeen, app->MainFrame());
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/adpcm1_pcm.wav")) << "converted unasked";
    EXPECT_TRUE(app->Documents().isEmpty());
    EndTestApplication(app);
}
