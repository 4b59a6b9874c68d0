// tests/platform/SettingWatchTest.cpp — a window's watch on its settings: changes written on the
// GUI thread or on a worker thread make one call on the GUI thread once its event loop runs, and
// a watch that ended (its window closed) is never called, even for a call already queued.
#include "platform/profile/Profile.h"
#include "platform/profile/SettingWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Held in memory until exit: a worker writing it in a loop does not rewrite the settings file.
Setting<IntKey> g_width{{"SettingWatchTest", "Width", 1}, {SettingStore::kAtExit}};
Setting<IntKey> g_height{{"SettingWatchTest", "Height", 1}};
Setting<BoolKey> g_shown{{"SettingWatchTest", "Shown", false}};
Setting<IntKey> g_other{{"SettingWatchTest", "Other", 0}};

void FreshWatchSettings(const char* name)
{
    SetProfileFolder(TestFolder() + "/watch-" + name);
    LoadAllSettings();
}

// Stands in for a window: what the watch's function touches is freed with it.
struct WatchingWindow {
    std::unique_ptr<int> redraws = std::make_unique<int>(0);
    QThread* calledOn = nullptr;
    std::unique_ptr<SettingWatch> watch;

    WatchingWindow()
    {
        watch = std::make_unique<SettingWatch>([this] {
            ++*redraws;
            calledOn = QThread::currentThread();
        });
        watch->Watch(g_width, g_height, g_shown);
    }
    int Redraws() const { return *redraws; }
};

void RunWatchEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

TEST(SettingWatch, ChangesOnTheGuiThreadMakeOneCallWhenTheLoopRuns)
{
    FreshWatchSettings("gui");
    WatchingWindow first, second;
    g_width.Write(640);
    g_height.Write(480);
    g_shown.Write(true);
    EXPECT_EQ(first.Redraws(), 0) << "nothing is called from inside the writes";
    EXPECT_TRUE(first.watch->IsPending());
    RunWatchEventLoop();
    EXPECT_EQ(first.Redraws(), 1);
    EXPECT_EQ(second.Redraws(), 1);
    EXPECT_FALSE(first.watch->IsPending());

    g_height.Write(480);  // the same value is no change
    g_other.Write(3);     // a setting the windows do not show
    RunWatchEventLoop();
    EXPECT_EQ(first.Redraws(), 1);

    g_width.Write(800);
    RunWatchEventLoop();
    EXPECT_EQ(first.Redraws(), 2);
    EXPECT_EQ(second.Redraws(), 2);
}

TEST(SettingWatch, ChangesOnAWorkerThreadAreCalledOnTheGuiThread)
{
    FreshWatchSettings("worker");
    WatchingWindow window;
    std::thread worker([] {
        g_width.Write(1024);
        g_shown.Write(true);
    });
    worker.join();
    EXPECT_EQ(window.Redraws(), 0);
    RunWatchEventLoop();
    EXPECT_EQ(window.Redraws(), 1);
    EXPECT_EQ(window.calledOn, QCoreApplication::instance()->thread());
}

TEST(SettingWatch, AChangeDuringTheCallMakesAnotherCall)
{
    FreshWatchSettings("again");
    int calls = 0;
    SettingWatch watch([&] {
        if (++calls == 1) g_height.Write(99);  // the function's own change is told too
    });
    watch.Watch(g_height);
    g_height.Write(2);
    RunWatchEventLoop();
    RunWatchEventLoop();
    EXPECT_EQ(calls, 2) << "the change made during the first call was not lost";
    EXPECT_FALSE(watch.IsPending());
}

// The window closes between the change and the event loop: the queued call must not reach the
// freed window (AddressSanitizer reports the use when it does).
TEST(SettingWatch, AWindowClosedBeforeTheQueuedCallIsNotTouched)
{
    FreshWatchSettings("closed");
    auto closing = std::make_unique<WatchingWindow>();
    WatchingWindow staying;
    std::thread worker([] { g_width.Write(320); });
    worker.join();
    g_height.Write(200);
    ASSERT_TRUE(closing->watch->IsPending());
    closing.reset();
    RunWatchEventLoop();
    EXPECT_EQ(staying.Redraws(), 1);
}

TEST(SettingWatch, AParentEndsItsChildWatch)
{
    FreshWatchSettings("parent");
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    (new SettingWatch([&] { ++calls; }, owner.get()))->Watch(g_width);
    g_width.Write(5);
    owner.reset();
    g_width.Write(6);
    RunWatchEventLoop();
    EXPECT_EQ(calls, 0);
}

// Windows open and close on the GUI thread while a worker keeps writing: every call lands on a
// living window on the GUI thread (ThreadSanitizer and AddressSanitizer check the rest).
TEST(SettingWatch, WindowsComeAndGoWhileAWorkerWrites)
{
    FreshWatchSettings("churn");
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) g_width.Write(i % 2 ? 10 : 20);
    });
    int wrongThread = 0;
    for (int round = 0; round < 200; ++round) {
        WatchingWindow window;
        RunWatchEventLoop();
        if (window.Redraws() > 0 && window.calledOn != QThread::currentThread()) ++wrongThread;
    }
    stop = true;
    worker.join();
    EXPECT_EQ(wrongThread, 0);
    WatchingWindow last;
    g_width.Write(30);
    RunWatchEventLoop();
    EXPECT_EQ(last.Redraws(), 1);
}
