// discs/CddbWorker.h — a CDDB exchange off the GUI thread: the work runs on a worker thread while
// the calling GUI thread goes on handling events (painting, the window's Cancel), and the call
// returns once the work has ended. The work is bounded by its deadline and ends early when its
// cancel flag is set; it touches no widget.
#pragma once
#include <functional>

void RunCddbWork(const std::function<void()>& work);
