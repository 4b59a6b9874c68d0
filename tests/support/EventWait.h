// tests/support/EventWait.h — turning the event loop until a condition holds, with a deadline so
// that a lost event fails the test instead of hanging it.
#pragma once

#include <functional>

class QWidget;

// Runs the event loop until done() holds or ms pass; true when it held. done() is polled every
// couple of milliseconds, so a condition set by another thread is seen promptly.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);

// Makes the top-level window the active one, as a click on it does; true once it is.
bool ActivateWindow(QWidget* window);
