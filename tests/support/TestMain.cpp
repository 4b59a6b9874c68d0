// tests/support/TestMain.cpp — the main of every test executable: an offscreen QApplication,
// and around each test a fresh temporary folder holding its settings and user data folder, and
// a cleared recorder. `--make-video-fixtures` makes the media fixtures instead.
#include "MessageRecorder.h"
#include "TestEnvironment.h"
#include "VideoFixtures.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Setting.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_testDir;
MessageRecorder g_recorder;

// The screen an executable asked for before main (UseTestScreen); empty for the default.
QSize& RequestedScreen()
{
    static QSize size;
    return size;
}

// The offscreen platform, with a configuration file of one screen of the requested size when
// one was asked for (`file` then holds it until the program ends).
QByteArray OffscreenPlatform(QTemporaryFile& file)
{
    const QSize size = RequestedScreen();
    if (size.isEmpty() || !file.open()) return "offscreen";
    file.write(QStringLiteral(R"({"screens": [{"name": "TestScreen", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    return "offscreen:configfile=" + QFile::encodeName(file.fileName());
}

class PerTestSetUp final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        g_testDir = std::make_unique<QTemporaryDir>();
        SetProfileFolder(g_testDir->path() + "/settings");
        // Each test starts as a fresh program: no setting holds a value of an earlier test.
        ForgetAllSettings();
        // The user's data and cache folders (presets, caches, the temp folder) are the test's
        // too: nothing a test saves there reaches the next test or the machine's real folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(g_testDir->path() + "/data"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(g_testDir->path() + "/cache"));
        // Stores that live beside the settings by default (the plug-in library's keys).
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_testDir->path() + "/config"));
        LoadAllSettings();  // no value held from an earlier test's settings or folders
        g_recorder.Clear();
        SetMessageBoxHandler(&g_recorder);
    }
    void OnTestEnd(const testing::TestInfo&) override { g_testDir.reset(); }
};

}  // namespace

QString TestFolder()
{
    return g_testDir ? g_testDir->path() : QString();
}

MessageRecorder& TestMessages()
{
    return g_recorder;
}

bool UseTestScreen(int width, int height)
{
    RequestedScreen() = QSize(width, height);
    return true;
}

int main(int argc, char** argv)
{
    // CTest's setup step for the media fixtures: a process of its own, before any thread.
    if (int exitCode = 0; MakeVideoFixturesFromCommandLine(argc, argv, exitCode)) return exitCode;
    QTemporaryFile screenConfig;
    qputenv("QT_QPA_PLATFORM", OffscreenPlatform(screenConfig));
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestSetUp);
    return RUN_ALL_TESTS();
}
