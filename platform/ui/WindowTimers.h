// platform/ui/WindowTimers.h — timers by id on a window, as the program numbers them (the play
// cursor 1217, run progress 1218, ...). Each id of a window is one repeating timer; setting an
// id that runs restarts it with the new interval. Each tick reaches the window as the message
// Wm::kTimer with wParam = the id, through its MessageTarget. Call these on the window's own
// thread. The timers die with the window.
#pragma once

class QObject;

// Starts (or restarts) timer `id` of the window; false when the window is null.
bool SetWindowTimer(QObject* window, unsigned id, int intervalMs);
// Stops timer `id`; false when that timer was not running.
bool KillWindowTimer(QObject* window, unsigned id);
bool IsWindowTimerActive(const QObject* window, unsigned id);
