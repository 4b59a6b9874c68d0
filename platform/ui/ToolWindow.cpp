// platform/ui/ToolWindow.cpp
#include "ToolWindow.h"

#include <QEvent>

void BringToolWindowToTop(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

// Watches a tool window for its end: a hide that the program asked for (close() hides before
// it deletes; a minimise is spontaneous and does not count) or its destruction.
class ToolWindowEndWatcher final : public QObject {
public:
    ToolWindowEndWatcher(QWidget* window, std::function<void()> release)
        : QObject(window), m_window(window), m_release(std::move(release))
    {
        window->installEventFilter(this);
    }
    // A child of the window: it goes when the window is destroyed.
    ~ToolWindowEndWatcher() override { Release(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
            Release();
            m_window->deleteLater();
        }
        return false;
    }

private:
    void Release()
    {
        if (!m_release) return;
        const std::function<void()> release = std::move(m_release);
        m_release = nullptr;
        release();
    }

    QWidget* m_window;
    std::function<void()> m_release;
};

}  // namespace

void WatchToolWindowEnd(QWidget* window, std::function<void()> release)
{
    new ToolWindowEndWatcher(window, std::move(release));
}
