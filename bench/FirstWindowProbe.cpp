// bench/FirstWindowProbe.cpp — libfirst_window_probe.so, preloaded (LD_PRELOAD) into a Qt
// Widgets program by bench/startup_compare.sh: when the program's first main window (a
// QMainWindow, not a splash or a dialog) has been painted, it ends the process at once, so that
// the process's time is its time to the first window. It changes nothing else.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>

#include <unistd.h>

namespace {

class FirstWindowProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->inherits("QMainWindow") && static_cast<QWidget*>(watched)->isWindow()) {
            // The paint runs first; the process ends when it is done (no shut-down work timed).
            QMetaObject::invokeMethod(
                qApp, [] { ::_exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

void InstallFirstWindowProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstWindowProbe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstWindowProbe)
