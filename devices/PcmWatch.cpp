// devices/PcmWatch.cpp — socket notifiers and a timer over one ALSA stream.
#include "PcmWatch.h"

#include "AlsaPcm.h"

#include <QSocketNotifier>
#include <QTimer>

PcmWatch::PcmWatch(std::function<void()> ready)
    : m_ready(std::move(ready)), m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { m_ready(); });
}

PcmWatch::~PcmWatch()
{
    Forget();
}

void PcmWatch::Watch(AlsaPcm& pcm)
{
    Forget();
    m_pcm = &pcm;
    for (const AlsaPcm::PollWatch& watch : pcm.PollWatches()) {
        const int fd = watch.fd;
        for (const bool read : {true, false}) {
            if (read ? !watch.read : !watch.write) continue;
            auto* notifier =
                new QSocketNotifier(fd, read ? QSocketNotifier::Read : QSocketNotifier::Write);
            notifier->setEnabled(false);
            QObject::connect(notifier, &QSocketNotifier::activated,
                             [this, fd, read] { Fire(fd, read, !read); });
            m_notifiers.emplace_back(notifier);
        }
    }
}

void PcmWatch::Forget()
{
    // Inside an activation the notifier that runs it goes once that returns.
    for (const QPointer<QSocketNotifier>& notifier : m_notifiers) {
        if (!notifier) continue;
        notifier->setEnabled(false);
        if (m_firing)
            notifier->deleteLater();
        else
            delete notifier.data();
    }
    m_notifiers.clear();
    m_timer->stop();
    m_pcm = nullptr;
    m_active = false;
}

void PcmWatch::SetActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    for (const QPointer<QSocketNotifier>& notifier : m_notifiers)
        if (notifier) notifier->setEnabled(active);
}

void PcmWatch::WakeIn(int ms)
{
    if (m_timer->isActive() && m_timer->remainingTime() <= ms) return;
    m_timer->start(std::max(ms, 0));
}

void PcmWatch::Fire(int fd, bool readable, bool writable)
{
    if (!m_active || !m_pcm) return;
    m_pcm->AcknowledgePoll(fd, readable, writable);
    const bool nested = m_firing;
    m_firing = true;
    m_ready();
    m_firing = nested;
}
