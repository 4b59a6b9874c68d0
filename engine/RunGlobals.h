// engine/RunGlobals.h — the program-wide state of the running long operation (a filter run, a
// conversion, a batch): the stop request, the run-active flag and the clip indicator. How far a
// filter run has got is its own object (RunProgress.h). Written on the GUI thread; g_bAbort may
// also be raised from a device thread, so it is atomic.
#pragma once
#include <atomic>

// Stop request: every long loop checks it after pumping messages and ends when set.
extern std::atomic<int> g_bAbort;
// A filter run is active; a second run request stops the first instead of nesting. Written on the
// GUI thread, read by the play and meter threads (a run's position is shown against the
// selection), so atomic.
extern std::atomic<int> g_bRunActive;
// Raised (set to 1) by every clamp to the 24-bit range; CWaveBuffer::TakeClipFlag clears it.
extern int g_bClipFlag;
