// devices/video/ThreadedVideoSource.cpp — the locked state a video source shares with its decoder
// thread, and the operations answered from it.
#include "ThreadedVideoSource.h"

#include "VideoFfmpeg.h"
#include "platform/ui/WindowMessage.h"
#include "platform/ui/WindowMessageIds.h"

void ThreadedVideoSource::Shared::StartThread()
{
    if (!thread.joinable()) thread = std::thread([this] { Loop(); });
}

void ThreadedVideoSource::Shared::JoinThread()
{
    if (thread.joinable()) thread.join();
}

void ThreadedVideoSource::Shared::PostEventLocked(int code)
{
    events.push_back(code);
    if (owner) PostWindowMessage(owner, Wm::kGraphEvent);
}

void ThreadedVideoSource::Shared::RepaintLocked() const
{
    videoff::PostRepaint(owner);
}

void ThreadedVideoSource::Shared::ForgetLocked()
{
    opened = false;
    info = Info{};
    state = State::Stopped;
    shown = QImage();
    position = 0;
    events.clear();
}

ThreadedVideoSource::ThreadedVideoSource(Shared& shared) : m_shared(shared) {}

void ThreadedVideoSource::Start()
{
    {
        std::lock_guard guard(m_shared.lock);
        if (!m_shared.opened) return;
        m_shared.quit = false;
        m_shared.state = State::Stopped;
        m_shared.StartLocked();
    }
    m_shared.StartThread();
}

void ThreadedVideoSource::Halt()
{
    {
        std::lock_guard guard(m_shared.lock);
        m_shared.quit = true;
        m_shared.HaltLocked();
        m_shared.owner = nullptr;
    }
    m_shared.JoinThread();
}

void ThreadedVideoSource::Close()
{
    Halt();
    std::lock_guard guard(m_shared.lock);
    m_shared.FreeLocked();
    m_shared.ForgetLocked();
}

bool ThreadedVideoSource::IsOpen() const
{
    std::lock_guard guard(m_shared.lock);
    return m_shared.opened;
}

VideoSource::Info ThreadedVideoSource::GetInfo() const
{
    std::lock_guard guard(m_shared.lock);
    return m_shared.info;
}

void ThreadedVideoSource::SetNotify(QObject* owner)
{
    std::lock_guard guard(m_shared.lock);
    m_shared.owner = owner;
}

void ThreadedVideoSource::Run()
{
    std::lock_guard guard(m_shared.lock);
    if (!m_shared.opened) return;
    if (m_shared.state != State::Running) m_shared.RunLocked();
    m_shared.state = State::Running;
}

void ThreadedVideoSource::Pause()
{
    std::lock_guard guard(m_shared.lock);
    if (!m_shared.opened) return;
    if (m_shared.state == State::Running) m_shared.LeaveRunLocked(State::Paused);
    m_shared.state = State::Paused;
}

void ThreadedVideoSource::Stop()
{
    std::lock_guard guard(m_shared.lock);
    if (!m_shared.opened) return;
    if (m_shared.state == State::Running) m_shared.LeaveRunLocked(State::Stopped);
    m_shared.state = State::Stopped;
}

VideoSource::State ThreadedVideoSource::GetState() const
{
    std::lock_guard guard(m_shared.lock);
    return m_shared.state;
}

int64_t ThreadedVideoSource::Position() const
{
    std::lock_guard guard(m_shared.lock);
    return m_shared.position;
}

QImage ThreadedVideoSource::CurrentFrame() const
{
    // A copy of its own: the picture's data is never shared with the decoder thread.
    std::lock_guard guard(m_shared.lock);
    return m_shared.shown.copy();
}

int ThreadedVideoSource::TakeEvent()
{
    std::lock_guard guard(m_shared.lock);
    if (m_shared.events.empty()) return 0;
    const int code = m_shared.events.front();
    m_shared.events.pop_front();
    return code;
}
