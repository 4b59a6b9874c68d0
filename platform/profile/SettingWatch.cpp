// platform/profile/SettingWatch.cpp — the queued, coalesced call of a settings watch.
#include "SettingWatch.h"

#include <mutex>
#include <utility>

// What the listeners share with the watch: they may be called on another thread while, or after,
// the watch ends, so they reach it only under this lock and only while it lives.
struct SettingWatch::Shared {
    std::mutex mutex;
    SettingWatch* watch = nullptr;  // null once the watch ends
    bool pending = false;           // a call is queued and has not started
};

SettingWatch::SettingWatch(std::function<void()> onChange, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_onChange(std::move(onChange))
{
    m_shared->watch = this;
}

SettingWatch::~SettingWatch()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->watch = nullptr;
    }
    m_subscriptions.clear();
    // A call still queued is dropped with the watch's posted events (QObject's destructor).
}

bool SettingWatch::IsPending() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->pending;
}

std::function<void()> SettingWatch::Teller() const
{
    return [shared = m_shared] {
        std::lock_guard lock(shared->mutex);
        if (!shared->watch || shared->pending) return;
        shared->pending = true;
        // Posted under the lock: the watch cannot end between the check and the post.
        SettingWatch* watch = shared->watch;
        QMetaObject::invokeMethod(
            watch, [watch] { watch->Run(); }, Qt::QueuedConnection);
    };
}

void SettingWatch::Run()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pending = false;  // a change during the call queues the next one
    }
    if (m_onChange) m_onChange();
}
