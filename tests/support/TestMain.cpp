// tests/support/TestMain.cpp — the main of every test executable: an offscreen QApplication,
// and around each test a fresh temporary folder holding its settings and user data folder, and
// a cleared recorder. `--make-video-fixtures` makes the media fixtures instead.
#include "MessageRecorder.h"
#include "TestEnvironment.h"
#include "VideoFixtures.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_testDir;
MessageRecorder g_recorder;

class PerTestSetUp final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        g_testDir = std::make_unique<QTemporaryDir>();
        SetProfileFolder(g_testDir->path() + "/settings");
        // The user's data and cache folders (presets, caches, the temp folder) are the test's
        // too: nothing a test saves there reaches the next test or the machine's real folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(g_testDir->path() + "/data"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(g_testDir->path() + "/cache"));
        // Stores that live beside the settings by default (the plug-in library's keys).
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_testDir->path() + "/config"));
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

int main(int argc, char** argv)
{
    // CTest's setup step for the media fixtures: a process of its own, before any thread.
    if (int exitCode = 0; MakeVideoFixturesFromCommandLine(argc, argv, exitCode)) return exitCode;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestSetUp);
    return RUN_ALL_TESTS();
}
