// dialogs/record/TimerRecordThread.cpp — the timed-recording worker (see the header).
#include "TimerRecordThread.h"

#include "TimerSchedule.h"

#include <chrono>

namespace {

// Function-local, so the slot is built on first use. At program exit its destruction also destroys
// a thread object still held, whose destructor cancels and joins it.
std::unique_ptr<CTimerRecordThread>& TimerThreadSlot()
{
    static std::unique_ptr<CTimerRecordThread> slot;
    return slot;
}

}  // namespace

CTimerRecordThread::CTimerRecordThread(const CEvent& event, Posts posts, Clock clock)
    : m_event(event), m_posts(std::move(posts)), m_clock(std::move(clock))
{
    // The first start is reckoned from the moment the timer is set, not from when the thread
    // gets going.
    const QDateTime setAt = Now();
    m_thread = std::thread([this, setAt] { Run(setAt); });
}

CTimerRecordThread::~CTimerRecordThread()
{
    Cancel();
}

// The flag is set under the lock, so the worker cannot test it and then fall asleep past the
// notification. The lock is released before the join because Run takes it to set m_finished. A
// second call finds nothing joinable.
void CTimerRecordThread::Cancel()
{
    {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CTimerRecordThread::Wake()
{
    m_wake.notify_all();
}

bool CTimerRecordThread::Finished() const
{
    std::lock_guard lock(m_lock);
    return m_finished;
}

QDateTime CTimerRecordThread::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Sleeps in slices: with 2500 ms left it waits 1000, 1000 and 500 ms, reading the clock after
// each. A cancel wins over a due time already reached. The clock runs with m_lock held, so it must
// not call Cancel or Finished.
bool CTimerRecordThread::WaitUntil(const QDateTime& due)
{
    std::unique_lock lock(m_lock);
    while (!m_cancelled) {
        const qint64 left = Now().msecsTo(due);
        if (left <= 0) return true;
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min<qint64>(left, kRecheckMs)));
    }
    return false;
}

// Set at 22:00 for 23:00 to 01:00, the first round ends at 01:00 tomorrow; with repeat on, the
// next start is reckoned from that stop and falls at 23:00 tomorrow.
void CTimerRecordThread::Run(QDateTime now)
{
    for (;;) {
        const TimerWindow window = NextRecording(now, m_event.m_start, m_event.m_stop);
        if (!WaitUntil(window.start)) break;
        if (m_posts.start) m_posts.start(m_event.m_strFile);
        if (!WaitUntil(window.stop)) break;
        if (m_posts.stop) m_posts.stop();
        if (!m_event.m_bRepeat) break;
        now = window.stop;
    }
    std::lock_guard lock(m_lock);
    m_finished = true;
}

CTimerRecordThread* ActiveTimerThread()
{
    CTimerRecordThread* thread = TimerThreadSlot().get();
    return thread && !thread->Finished() ? thread : nullptr;
}

void StartTimerThread(const CEvent& event, CTimerRecordThread::Posts posts,
                      CTimerRecordThread::Clock clock)
{
    CancelTimerThread();
    TimerThreadSlot() =
        std::make_unique<CTimerRecordThread>(event, std::move(posts), std::move(clock));
}

void CancelTimerThread()
{
    TimerThreadSlot().reset();
}
