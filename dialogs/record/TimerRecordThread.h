// dialogs/record/TimerRecordThread.h — the timed-recording worker: sleeps until the next start
// moment, posts the start (with the file), sleeps until the stop moment, posts the stop, and
// with repeat on goes round again for the next day. It waits on a condition variable until the
// due time and rechecks the clock on every wake (a clock that jumps is noticed within
// kRecheckMs). Cancel raises a flag, wakes it and joins it; nothing is killed. The posts run
// on the worker thread: they must only queue work for the GUI thread.
#pragma once
#include "TimedEvent.h"

#include <QDateTime>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CTimerRecordThread {
public:
    static constexpr int kRecheckMs = 1000;

    struct Posts {
        std::function<void(const QString& file)> start;
        std::function<void()> stop;
    };
    using Clock = std::function<QDateTime()>;

    // Starts the worker on a copy of the event. clock: the current time (null = the system's).
    CTimerRecordThread(const CEvent& event, Posts posts, Clock clock = nullptr);
    ~CTimerRecordThread();  // Cancel

    void Cancel();
    // Wakes the worker to read the clock again (a test that moved its clock calls this).
    void Wake();
    bool Finished() const;

private:
    void Run(QDateTime now);
    bool WaitUntil(const QDateTime& due);  // false when cancelled
    QDateTime Now() const;

    const CEvent m_event;
    const Posts m_posts;
    const Clock m_clock;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_cancelled = false;  // guarded by m_lock
    bool m_finished = false;   // guarded by m_lock
    std::thread m_thread;
};

// The program's one timer thread (null when none runs or it has finished).
CTimerRecordThread* ActiveTimerThread();
// Replaces it: cancels a running one, then starts one on the event.
void StartTimerThread(const CEvent& event, CTimerRecordThread::Posts posts,
                      CTimerRecordThread::Clock clock = nullptr);
// Cancels and forgets it (joined when this returns).
void CancelTimerThread();
