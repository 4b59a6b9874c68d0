// tests/support/EventWait.cpp — turning the event loop until a condition holds.
#include "EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

// Spins a nested event loop that a 2 ms timer leaves once the condition holds or the time has
// passed; window activation is one such wait, limited to 5000 ms.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms) loop.quit();
    });
    poll.start(2);
    if (!done()) loop.exec();
    // Asked afresh, so a condition met right at the deadline still counts.
    return done();
}

bool ActivateWindow(QWidget* window)
{
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return WaitUntil([window] { return QApplication::activeWindow() == window; }, 5000);
}
