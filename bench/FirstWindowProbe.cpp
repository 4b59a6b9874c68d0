// bench/FirstWindowProbe.cpp — libfirst_window_probe.so, preloaded (LD_PRELOAD) into a Qt
// Widgets program by bench/startup_compare.sh: it ends the process at once when its first main
// window (a QMainWindow, not a splash or a dialog) reaches the chosen end point, so that the
// process's time is its time to the first window. FIRST_WINDOW_END picks the end point:
//   paint   (the default) the window's first paint is done: the user sees its contents
//   mapped  the window system has mapped the window and asks for its contents (the window's
//           first expose), before anything of it is painted: the user sees an empty frame
// It changes nothing else.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool IsMainWindow(const QWidget* widget)
{
    return widget && widget->inherits("QMainWindow") && widget->isWindow();
}

// The main window whose native window this is, if any.
bool IsMainWindowsWindow(QObject* watched)
{
    if (!watched->isWindowType()) return false;
    const auto* window = static_cast<QWindow*>(watched);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window && IsMainWindow(widget)) return true;
    return false;
}

class FirstWindowProbe : public QObject {
public:
    explicit FirstWindowProbe(bool toMapped) : m_toMapped(toMapped) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_toMapped) {
            // Ends before the expose is handled, and so before the paint it starts.
            if (event->type() == QEvent::Expose && IsMainWindowsWindow(watched) &&
                static_cast<QWindow*>(watched)->isExposed())
                ::_exit(0);
        } else if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                   IsMainWindow(static_cast<QWidget*>(watched))) {
            // The paint runs first; the process ends when it is done (no shut-down work timed).
            QMetaObject::invokeMethod(
                qApp, [] { ::_exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_toMapped;
};

void InstallFirstWindowProbe()
{
    const char* end = std::getenv("FIRST_WINDOW_END");
    const bool toMapped = end && std::strcmp(end, "mapped") == 0;
    QCoreApplication::instance()->installEventFilter(new FirstWindowProbe(toMapped));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstWindowProbe)
