// tests/shell/HandOverToProgramTest.cpp — the running program takes files from later starts as
// main() wires it: the message about a file that does not open is a real modal box, during which
// the start that sent the file ends and its connection is closed; after OK the program still
// runs, and the next start's file opens.
#include "platform/profile/Profile.h"
#include "platform/ui/QtMessageBoxHandler.h"
#include "platform/ui/UiDocument.h"
#include "shell/WavorApp.h"
#include "tests/shell/HandOverFixture.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/EventWait.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

TEST(HandOverToProgram, TheProgramOutlivesTheMessageAboutAHandedOverFileAndOpensTheNext)
{
    RuntimeDirGuard guard;
    UseTestRuntimeFolder();
    std::unique_ptr<CWavorApp> app = StartTestApplication();
    ASSERT_TRUE(app);
    RealMessageBoxes boxes;
    CSingleInstance running(ProfileFilePath());
    ASSERT_TRUE(running.BecomePrimary());
    running.SetReceiver([&app](const QStringList& paths) { app->OnHandedOverFiles(paths); });
    const CSingleInstance later(ProfileFilePath());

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
