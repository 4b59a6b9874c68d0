// tests/dialogs/record/TimerRecordTest.cpp — timed recording: the schedule as a pure function
// under TZ=Europe/Berlin (a start already past, 23:00 to 01:00, repeat, both days the clocks
// change), the worker thread on an injected clock (start with the file, then stop; cancel joins
// at once), the event record's serialisation and the Timer Recording window.
#include "dialogs/record/TimedEvent.h"
#include "dialogs/record/TimerRecord.h"
#include "dialogs/record/TimerRecordThread.h"
#include "dialogs/record/TimerSchedule.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/support/EventWait.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>

namespace {

// Local time is Berlin's for the test's duration.
class BerlinTime : public testing::Test {
protected:
    // The old TZ is saved before it is replaced, so TearDown can put back exactly what the process
    // had.
    void SetUp() override
    {
        m_oldTz = qgetenv("TZ");
        // qgetenv returns an empty array both for an unset variable and for an empty one, so
        // whether TZ existed is remembered separately.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it has already read; tzset makes it read the new TZ.
        tzset();
    }
    void TearDown() override
    {
        CancelTimerThread();  // a failed test leaves no worker on its clock
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        // Runs after TZ has been restored or removed, so later tests in the same process get their
        // own zone back.
        tzset();
    }
    static QDateTime Local(int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
    }
    // A time of day as seconds since midnight, the unit of the schedule's start and stop: At(23,
    // 0) is 82800.
    static int64_t At(int h, int m) { return h * 3600 + m * 60; }

private:
    QByteArray m_oldTz;
    bool m_hadTz = false;
};

// Expected times are compared in UTC because a local clock reading hides the offset: 01:00 in
// Berlin is 00:00 UTC in winter but 23:00 UTC of the day before in summer.
QString Utc(const QDateTime& t)
{
    return t.toUTC().toString("yyyy-MM-dd hh:mm");
}

// A start equal to now counts as past and moves to the next day, and a stop not later than the
// start falls on the day after it. The nights of the clock change show that the clock reading is
// kept and not the duration: 01:00 to 04:00 lasts two real hours in March (00:00 to 02:00 UTC) and
// four in October (23:00 to 03:00 UTC).
TEST_F(BerlinTime, ScheduleKeepsLocalClockTimes)
{
    // clang-format off
    const struct { const char* name; QDateTime now; int64_t start, stop; const char* startUtc, *stopUtc; } cases[] = {
        {"start later today",      Local(2026, 6, 10, 10, 0),  At(14, 0), At(15, 0), "2026-06-10 12:00", "2026-06-10 13:00"},
        {"start already past",     Local(2026, 6, 10, 14, 0),  At(13, 0), At(15, 0), "2026-06-11 11:00", "2026-06-11 13:00"},
        {"start exactly now",      Local(2026, 6, 10, 13, 0),  At(13, 0), At(15, 0), "2026-06-11 11:00", "2026-06-11 13:00"},
        {"23:00 to 01:00",         Local(2026, 1, 10, 10, 0),  At(23, 0), At(1, 0),  "2026-01-10 22:00", "2026-01-11 00:00"},
        {"spring forward night",   Local(2026, 3, 28, 12, 0),  At(1, 0),  At(4, 0),  "2026-03-29 00:00", "2026-03-29 02:00"},
        {"spring, 23:00 to 04:00", Local(2026, 3, 28, 12, 0),  At(23, 0), At(4, 0),  "2026-03-28 22:00", "2026-03-29 02:00"},
        {"fall back night",        Local(2026, 10, 24, 12, 0), At(1, 0),  At(4, 0),  "2026-10-24 23:00", "2026-10-25 03:00"},
        {"fall back, 12 to 12:30", Local(2026, 10, 25, 3, 30), At(12, 0), At(12, 30), "2026-10-25 11:00", "2026-10-25 11:30"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimerWindow w = NextRecording(c.now, c.start, c.stop);
        EXPECT_EQ(Utc(w.start), c.startUtc);
        EXPECT_EQ(Utc(w.stop), c.stopUtc);
        // The UTC checks fix the instants; these two fix the local reading, so 13:00 must come
        // back as 46800 seconds after midnight whatever the offset of that day.
        EXPECT_EQ(QTime(0, 0).secsTo(w.start.time()), c.start);
        EXPECT_EQ(QTime(0, 0).secsTo(w.stop.time()), c.stop);
    }
}

TEST_F(BerlinTime, ARepeatStartsAgainTheNextDayAcrossTheChange)
{
    // Daily 01:30 to 02:45, from the day before the clocks go forward.
    TimerWindow w = NextRecording(Local(2026, 3, 28, 1, 0), At(1, 30), At(2, 45));
    // Berlin is still on winter time here, one hour ahead of UTC, so 01:30 is 00:30 UTC.
    EXPECT_EQ(Utc(w.start), "2026-03-28 00:30");
    std::vector<QString> starts, stops;
    for (int day = 0; day < 3; ++day) {
        starts.push_back(w.start.toString("MM-dd hh:mm"));
        stops.push_back(w.stop.toString("MM-dd hh:mm"));
        // The next window is worked out from the last stop, as a repeat does. At 02:45 the 01:30
        // start is already past, so the result moves on one day.
        w = NextRecording(w.stop, At(1, 30), At(2, 45));
    }
    // 02:45 does not exist on 29 March: the stop comes just after the gap, at 03:45.
    EXPECT_EQ(starts, (std::vector<QString>{"03-28 01:30", "03-29 01:30", "03-30 01:30"}));
    // The stop moved by the gap affects 29 March alone; on the 30th it is 02:45 again because it
    // comes from the requested time and not from the previous stop.
    EXPECT_EQ(stops, (std::vector<QString>{"03-28 02:45", "03-29 03:45", "03-30 02:45"}));
}

// What the worker posts, seen from the test.
struct PostLog {
    // Guards events, which the worker thread appends to while the test thread reads.
    std::mutex lock;
    std::vector<QString> events;
    void Add(const QString& e)
    {
        std::lock_guard g(lock);
        events.push_back(e);
    }
    // Returns a copy made under the lock, so the test can compare and index it while the worker
    // goes on posting.
    std::vector<QString> Events()
    {
        std::lock_guard g(lock);
        return events;
    }
};

class FakeClock {
public:
    // The time is held as milliseconds since the epoch, a plain integer that fits an atomic where
    // a QDateTime would not.
    explicit FakeClock(const QDateTime& start) : m_ms(start.toMSecsSinceEpoch()) {}
    CTimerRecordThread::Clock Function()
    {
        // The function refers to this object, so the clock must outlive any worker that was given
        // it.
        return [this] { return QDateTime::fromMSecsSinceEpoch(m_ms.load()); };
    }
    // Changes the time but wakes nobody; the tests follow it with Wake() so that the worker looks
    // at the clock again.
    void Set(const QDateTime& t) { m_ms.store(t.toMSecsSinceEpoch()); }

private:
    // Atomic because the test thread stores a time while the worker thread may be reading it.
    std::atomic<qint64> m_ms;
};

TEST_F(BerlinTime, TheWorkerPostsStartWithTheFileThenStop)
{
    // Clock and log are declared before the worker. Locals are destroyed in reverse order, so the
    // worker goes first and cannot use a dead clock or log.
    FakeClock clock(Local(2026, 6, 10, 22, 0));
    PostLog log;
    CEvent event;
    event.m_start = At(23, 0);
    // The stop is earlier in the day than the start, so it belongs to the following day; that is
    // why the clock is later set to 01:00 on 11 June.
    event.m_stop = At(1, 0);
    event.m_strFile = "/data/night.wav";
    CTimerRecordThread::Posts posts{[&log](const QString& f) { log.Add("start " + f); },
                                    [&log] { log.Add("stop"); }};
    CTimerRecordThread worker(event, posts, clock.Function());
    clock.Set(Local(2026, 6, 10, 22, 59));
    worker.Wake();
    // One minute before the start, so being woken must not be taken for the start itself.
    EXPECT_TRUE(log.Events().empty());
    clock.Set(Local(2026, 6, 10, 23, 0));
    worker.Wake();
    // The post comes from the worker's thread and has to be waited for. ASSERT ends the test on a
    // timeout, which keeps the index below from reading an empty list.
    ASSERT_TRUE(WaitUntil([&] { return log.Events().size() == 1; }));
    EXPECT_EQ(log.Events()[0], "start /data/night.wav");
    clock.Set(Local(2026, 6, 11, 1, 0));
    worker.Wake();
    // Without repeat the worker ends by itself once the stop is posted, so no Cancel is needed
    // here.
    ASSERT_TRUE(WaitUntil([&] { return worker.Finished(); }));
    EXPECT_EQ(log.Events(), (std::vector<QString>{"start /data/night.wav", "stop"}));
}

TEST_F(BerlinTime, ARepeatingWorkerGoesRoundAndCancelJoinsAtOnce)
{
    FakeClock clock(Local(2026, 6, 10, 8, 0));
    PostLog log;
    CEvent event;
    event.m_start = At(9, 0);
    event.m_stop = At(10, 0);
    event.m_bRepeat = 1;
    CTimerRecordThread::Posts posts{[&log](const QString&) { log.Add("start"); },
                                    [&log] { log.Add("stop"); }};
    auto worker = std::make_unique<CTimerRecordThread>(event, posts, clock.Function());
    for (int day = 10; day <= 11; ++day) {
        clock.Set(Local(2026, 6, day, 9, 0));
        worker->Wake();
        // Posts add up over the days: 1 and 2 on the 10th, 3 and 4 on the 11th. Waiting for each
        // count before the clock moves on keeps a start or stop from being jumped over.
        ASSERT_TRUE(WaitUntil([&] { return int(log.Events().size()) == 2 * (day - 10) + 1; }));
        clock.Set(Local(2026, 6, day, 10, 0));
        worker->Wake();
        ASSERT_TRUE(WaitUntil([&] { return int(log.Events().size()) == 2 * (day - 10) + 2; }));
    }
    // With repeat set the second stop does not end the worker; it waits for the next day's start.
    EXPECT_FALSE(worker->Finished());
    worker->Cancel();  // waiting for the 12th: returns once the worker has ended
    EXPECT_TRUE(worker->Finished());
    // Cancelling between two recordings adds no extra stop to the two starts and two stops.
    EXPECT_EQ(log.Events().size(), 4u);
}

TEST(TimedEvent, SerializeRoundTripsInItsOrder)
{
    CEvent event;
    EXPECT_TRUE(event.m_strFile.endsWith("/Orvane Studios/Tarsel75/TimerRec.wav"));
    event.m_start = 3600;
    // A negative value is no time of day; it shows that the number is stored with its sign and
    // without a range check.
    event.m_stop = -5;
    event.m_strFile = "/x/take.wav";
    event.m_bRepeat = 1;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        event.Serialize(out, true);
    }
    // The first fields are read back without CEvent: the file name, then the start as a 64-bit
    // integer. A round trip alone would still pass if writing and reading both changed their
    // order.
    QDataStream in(bytes);
    QString file;
    qint64 start = 0;
    in >> file >> start;
    EXPECT_EQ(file, "/x/take.wav");
    EXPECT_EQ(start, 3600);
    CEvent back;
    QDataStream again(bytes);
    // The flag picks the direction: true writes to the stream, false reads from it.
    back.Serialize(again, false);
    EXPECT_EQ(back.m_start, 3600);
    EXPECT_EQ(back.m_stop, -5);
    EXPECT_EQ(back.m_bRepeat, 1);
    EXPECT_EQ(back.m_strFile, "/x/take.wav");
}

// The main window's part: receives the posted messages.
class FrameStandIn final : public QObject, public MessageTarget {
public:
    // QObject is the first base and so is already constructed when MessageTarget is handed this.
    FrameStandIn() : MessageTarget(this)
    {
        OnMessage(Wm::kTimerRecordStart, [this](const WindowMessage& m) {
            received.push_back("start " + m.data.toString());
            return qintptr(0);
        });
        OnMessage(Wm::kTimerRecordStop, [this](const WindowMessage& m) {
            // The stop's wParam is kept in the text, so the test can check the value and not just
            // the arrival.
            received.push_back(QString("stop %1").arg(m.wParam));
            return qintptr(0);
        });
    }
    std::vector<QString> received;
};

// Follows one timer through two windows: a refused empty name, a set timer that outlives its
// window, the start and stop arriving at the frame, and a second window that finds the timer and
// cancels it.
TEST_F(BerlinTime, TheWindowSetsStoresAndCancelsTheTimer)
{
    // Clock and frame stand outside the dialog's block because the worker goes on using them after
    // the dialog is gone.
    FakeClock clock(Local(2026, 6, 10, 8, 0));
    FrameStandIn frame;
    {
        CTimerRecord dialog;
        dialog.m_clock = clock.Function();
        dialog.m_postTarget = &frame;
        EXPECT_EQ(dialog.StatusText()->text(), LoadStringId(kStringTimerDisabled));
        dialog.FileEdit()->setText("");
        dialog.SetTimerButton()->click();
        EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{LoadStringId(kStringEnterFileName)});
        EXPECT_EQ(ActiveTimerThread(), nullptr);

        // The path takes a detour through "sub/..", so the checks on the stored and the posted
        // name show that it was cleaned to TestFolder()/timed.wav.
        dialog.FileEdit()->setText(TestFolder() + "/sub/../timed.wav");
        dialog.StartEdit()->setTime(QTime(9, 0));
        dialog.StopEdit()->setTime(QTime(9, 30));
        dialog.RepeatCheck()->setChecked(true);
        dialog.SetTimerButton()->click();
        EXPECT_NE(ActiveTimerThread(), nullptr);
        EXPECT_EQ(dialog.StatusText()->text(),
                  "Timer is Active: Start at 09:00:00 AM, Stop at 09:30:00 AM");
        // Times are stored as seconds since midnight: 09:00 is 32400 and 09:30 is 34200.
        EXPECT_EQ(GetProfileInt("Wavor", "TimerStartTime", 0), 9 * 3600);
        EXPECT_EQ(GetProfileInt("Wavor", "TimerStopTime", 0), 9 * 3600 + 1800);
        EXPECT_EQ(GetProfileString("Wavor", "TimerFile", ""), TestFolder() + "/timed.wav");
        EXPECT_EQ(GetProfileInt("Wavor", "TimerRepeat", 0), 1);
        dialog.CloseButton()->click();  // Close leaves the timer running
    }
    ASSERT_NE(ActiveTimerThread(), nullptr);
    clock.Set(Local(2026, 6, 10, 9, 0));
    ActiveTimerThread()->Wake();
    ASSERT_TRUE(WaitUntil([&] { return frame.received.size() == 1; }));
    clock.Set(Local(2026, 6, 10, 9, 30));
    ActiveTimerThread()->Wake();
    ASSERT_TRUE(WaitUntil([&] { return frame.received.size() == 2; }));
    EXPECT_EQ(frame.received,
              (std::vector<QString>{"start " + TestFolder() + "/timed.wav", "stop 1"}));
    {
        // Reopened, the window shows the active timer; Cancel Timer ends it and stays open.
        CTimerRecord dialog;
        // This dialog was given no times, so what it shows comes from state that outlived the
        // first one.
        EXPECT_EQ(dialog.StatusText()->text(),
                  "Timer is Active: Start at 09:00:00 AM, Stop at 09:30:00 AM");
        dialog.CancelTimerButton()->click();
        EXPECT_EQ(ActiveTimerThread(), nullptr);
        EXPECT_EQ(dialog.StatusText()->text(), LoadStringId(kStringTimerDisabled));
        // QDialog::Accepted is 1, so 0 shows that Cancel Timer did not accept the dialog.
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(BerlinTime, EscapeAndTheCloseBoxCloseTheWindowAndKeepTheTimer)
{
    FakeClock clock(Local(2026, 6, 10, 8, 0));
    FrameStandIn frame;
    // The second round sets the timer while the one from the first is still active, so replacing a
    // running timer is covered too.
    for (const bool escape : {true, false}) {
        CTimerRecord dialog;
        dialog.m_clock = clock.Function();
        dialog.m_postTarget = &frame;
        dialog.FileEdit()->setText(TestFolder() + "/kept.wav");
        dialog.StartEdit()->setTime(QTime(9, 0));
        dialog.StopEdit()->setTime(QTime(9, 30));
        dialog.SetTimerButton()->click();
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &key);
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible()) << (escape ? "Escape" : "close box");
        EXPECT_NE(ActiveTimerThread(), nullptr);
    }
    CTimerRecord dialog;
    // Ends the worker while clock and frame still exist; both are destroyed before TearDown runs.
    dialog.CancelTimerButton()->click();
    EXPECT_EQ(ActiveTimerThread(), nullptr);
}

}  // namespace
