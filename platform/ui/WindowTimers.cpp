// platform/ui/WindowTimers.cpp — one hidden child object per window holds its QTimers by id.
#include "WindowTimers.h"

#include "WindowMessage.h"
#include "WindowMessageIds.h"

#include <QObject>
#include <QTimer>
#include <map>

namespace {

// Gives a window repeating timers by number and turns each timeout into a message handled on the
// spot. The first SetWindowTimer call attaches a TimerSet to the window, and later calls find it
// again by this object name. Ownership runs from window to set to QTimer, so deleting the window
// frees them all.
const char* const kTimersName = "WindowTimers";

class TimerSet final : public QObject {
public:
    explicit TimerSet(QObject* window) : QObject(window) { setObjectName(kTimersName); }

    void Start(unsigned id, int intervalMs)
    {
        QTimer*& timer = m_timers[id];
        // The timer is made and connected once per id; a second connection on restart would
        // deliver each tick twice.
        if (!timer) {
            timer = new QTimer(this);
            QObject* window = parent();
            connect(timer, &QTimer::timeout, this,
                    [window, id] { SendWindowMessage(window, Wm::kTimer, id); });
        }
        timer->start(intervalMs);
    }

    bool Stop(unsigned id)
    {
        const auto found = m_timers.find(id);
        // A stopped timer stays in the map for reuse, so being found does not mean that it runs.
        if (found == m_timers.end() || !found->second->isActive()) return false;
        found->second->stop();
        return true;
    }

    bool IsActive(unsigned id) const
    {
        const auto found = m_timers.find(id);
        return found != m_timers.end() && found->second->isActive();
    }

private:
    std::map<unsigned, QTimer*> m_timers;
};

TimerSet* FindTimers(const QObject* window)
{
    // The search covers direct children only, so a set belonging to a nested child window is not
    // taken for this one's.
    return window ? window->findChild<TimerSet*>(kTimersName, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

bool SetWindowTimer(QObject* window, unsigned id, int intervalMs)
{
    if (!window) return false;
    TimerSet* timers = FindTimers(window);
    if (!timers) timers = new TimerSet(window);
    timers->Start(id, intervalMs);
    return true;
}

bool KillWindowTimer(QObject* window, unsigned id)
{
    TimerSet* timers = FindTimers(window);
    return timers && timers->Stop(id);
}

bool IsWindowTimerActive(const QObject* window, unsigned id)
{
    const TimerSet* timers = FindTimers(window);
    return timers && timers->IsActive(id);
}
