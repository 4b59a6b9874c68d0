// tests/platform/ui/WindowMessageTest.cpp — window messages posted and sent, from the GUI thread
// and from worker threads; registered message names; timers by id.
#include "platform/ui/MessageTarget.h"
#include "platform/ui/WindowMessageIds.h"
#include "platform/ui/WindowTimers.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>
#include <thread>

namespace {

// A window that records the messages it handles and the thread it handled them on.
class Receiver final : public QObject, public MessageTarget {
public:
    // The base gets this as the object that messages are addressed to, so a Receiver pointer can
    // go straight to the post and send calls. Handlers are registered here, before any test can
    // send to the object.
    Receiver() : MessageTarget(this)
    {
        // One handler serves these three ids and no others. The test of an unhandled message
        // relies on kXyRefresh staying out of this list.
        for (unsigned m : {Wm::kTimerRecordStart, Wm::kTimerRecordStop, Wm::kPlaybackDone}) {
            OnMessage(m, [this](const WindowMessage& msg) {
                got.push_back(msg);
                threads.push_back(QThread::currentThread());
                // The answer is twice wParam, so a sender can tell a handled message from the zero
                // of an unhandled one: 21 comes back as 42, and 5 as 10.
                return static_cast<qintptr>(msg.wParam * 2);
            });
        }
    }
    std::vector<WindowMessage> got;
    // Filled in step with got, so threads[i] is the thread on which got[i] was handled.
    std::vector<QThread*> threads;
};

}  // namespace

TEST(WindowMessage, PostedFromAWorkerThreadArrivesInOrderOnTheGuiThread)
{
    Receiver receiver;
    std::thread worker([&receiver] {
        PostWindowMessage(&receiver, Wm::kTimerRecordStart, 0, 0, QString("/rec/TimerRec.wav"));
        PostWindowMessage(&receiver, Wm::kTimerRecordStop, 1);
    });
    // Both posts are complete once the worker has ended, and this thread has handled no events
    // since. An empty list here therefore shows that the messages are queued, and it can be read
    // without a race.
    worker.join();
    EXPECT_TRUE(receiver.got.empty()) << "posting never runs the handler on the poster's thread";
    // The handlers run while this wait lets the GUI thread handle its events. The limit of 10000
    // turns a lost message into a failure instead of a hang.
    ASSERT_TRUE(WaitUntil([&] { return receiver.got.size() == 2; }, 10000));
    EXPECT_EQ(receiver.got[0].message, Wm::kTimerRecordStart);
    EXPECT_EQ(receiver.got[0].data.toString(), "/rec/TimerRec.wav");
    EXPECT_EQ(receiver.got[1].message, Wm::kTimerRecordStop);
    EXPECT_EQ(receiver.got[1].wParam, 1u);
    for (QThread* thread : receiver.threads) EXPECT_EQ(thread, QThread::currentThread());
}

TEST(WindowMessage, SentFromAWorkerBlocksUntilTheGuiThreadAnswers)
{
    Receiver receiver;
    qintptr answer = -1;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        answer = SendWindowMessage(&receiver, Wm::kPlaybackDone, 21);
        // Set after the answer is stored. The flag is atomic because the GUI thread polls it,
        // while the plain answer is read only after join.
        finished = true;
    });
    // Waiting has to come before join. The worker is blocked until this thread handles the
    // message, so joining first would leave each waiting for the other.
    ASSERT_TRUE(WaitUntil([&] { return finished.load(); }, 10000));
    worker.join();
    EXPECT_EQ(answer, 42);
    ASSERT_EQ(receiver.threads.size(), 1u);
    EXPECT_EQ(receiver.threads[0], QThread::currentThread());
}

TEST(WindowMessage, SentOnTheSameThreadRunsAtOnceAndUnhandledGivesZero)
{
    Receiver receiver;
    // No event loop runs between the call and the check, so the 10 can only come from a direct
    // call of the handler.
    EXPECT_EQ(SendWindowMessage(&receiver, Wm::kPlaybackDone, 5), 10);
    EXPECT_EQ(receiver.got.size(), 1u);
    // A window without a handler for the id and a null window both answer 0 to a send, while a
    // post to null reports false.
    EXPECT_EQ(SendWindowMessage(&receiver, Wm::kXyRefresh, 5), 0);
    EXPECT_EQ(SendWindowMessage(nullptr, Wm::kPlaybackDone, 5), 0);
    EXPECT_FALSE(PostWindowMessage(nullptr, Wm::kPlaybackDone));
}

TEST(WindowMessage, PostedToAWindowThatGoesFirstIsDropped)
{
    auto* receiver = new Receiver;
    PostWindowMessage(receiver, Wm::kPlaybackDone, 1);
    // The message is still queued here, as no events were handled after the post. Its handler
    // captures the receiver, so running it later would touch freed memory.
    delete receiver;
    QCoreApplication::processEvents();  // nothing left to deliver, nothing to crash on
    SUCCEED();
}

TEST(WindowMessage, RegisteredNamesGiveStableDistinctNumbers)
{
    const unsigned header = RegisterMessageName("{8548F4AE-4A04-4c1e-9D0C-51CAEBEEA587}");
    const unsigned other = RegisterMessageName("WM_DATETIME_EDIT");
    // Registered messages on Windows start at 0xC000, above the ranges for system and private
    // window messages, so a registered name cannot collide with a fixed id.
    EXPECT_GE(header, 0xC000u);
    EXPECT_NE(header, other);
    EXPECT_EQ(RegisterMessageName("{8548F4AE-4A04-4c1e-9D0C-51CAEBEEA587}"), header);
}

TEST(WindowTimers, TicksCarryTheIdUntilKilled)
{
    struct TimerWindow final : QObject, MessageTarget {
        TimerWindow() : MessageTarget(this)
        {
            OnMessage(Wm::kTimer, [this](const WindowMessage& m) {
                ticks.push_back(static_cast<unsigned>(m.wParam));
                // The timer is killed from inside its own tick, so stopping it there must be
                // allowed and must leave no fourth tick behind.
                if (ticks.size() == 3) KillWindowTimer(this, 1217);
                return 0;
            });
        }
        std::vector<unsigned> ticks;
    } window;

    EXPECT_FALSE(IsWindowTimerActive(&window, 1217));
    EXPECT_FALSE(KillWindowTimer(&window, 1217)) << "never started";
    ASSERT_TRUE(SetWindowTimer(&window, 1217, 1));
    // A minute is far longer than the ten-second wait below, so this timer stays active without
    // ticking and the list holds only 1217.
    ASSERT_TRUE(SetWindowTimer(&window, 1218, 60'000));
    EXPECT_TRUE(IsWindowTimerActive(&window, 1217));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowTimerActive(&window, 1217); }, 10000));
    EXPECT_EQ(window.ticks, (std::vector<unsigned>{1217, 1217, 1217}));
    EXPECT_TRUE(IsWindowTimerActive(&window, 1218)) << "other ids run on";
    EXPECT_TRUE(KillWindowTimer(&window, 1218));
    EXPECT_FALSE(IsWindowTimerActive(&window, 1218));
    EXPECT_FALSE(SetWindowTimer(nullptr, 1, 1));
}
