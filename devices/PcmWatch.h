// devices/PcmWatch.h — waking the GUI thread for an ALSA stream instead of running a thread:
// one QSocketNotifier per poll descriptor of the stream, and a single-shot timer for the moments
// no descriptor announces (the last bytes handed over being played). Each wake-up runs the
// callback on the GUI thread, which then reads or writes without blocking.
//
// The notifiers are level-triggered: a stream that stays ready (a null device, or room the
// owner has nothing to fill) wakes the loop again and again, so the owner keeps them enabled
// only while it has work for the stream. Create, use and destroy on the GUI thread; Forget may
// be called from inside the callback.
#pragma once
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class AlsaPcm;
class QSocketNotifier;
class QTimer;

class PcmWatch {
public:
    explicit PcmWatch(std::function<void()> ready);
    ~PcmWatch();
    PcmWatch(const PcmWatch&) = delete;
    PcmWatch& operator=(const PcmWatch&) = delete;

    // Watches the descriptors of an open stream (disabled until SetActive); forgets the last.
    void Watch(AlsaPcm& pcm);
    // Stops watching: the notifiers go, the timer stops.
    void Forget();
    // Wake up while the stream is ready (true) or not at all (false).
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // Wake up once after ms milliseconds (0: at the next turn of the event loop), unless an
    // earlier wake-up is already due.
    void WakeIn(int ms);

private:
    void Fire(int fd, bool readable, bool writable);

    std::function<void()> m_ready;
    AlsaPcm* m_pcm = nullptr;
    std::vector<QPointer<QSocketNotifier>> m_notifiers;
    std::unique_ptr<QTimer> m_timer;
    bool m_active = false;
    bool m_firing = false;  // inside the callback of a notifier
};
