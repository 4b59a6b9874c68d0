// tests/shell/RunFlagsGuard.h — clears the run flags before and after a test, whatever the outcome.
#pragma once

#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"

// A test starts from cleared flags too, whatever an earlier test left (a live run that was
// stopped leaves g_bAbort raised until the next operation starts).
struct RunFlagsGuard {
    RunFlagsGuard() { Clear(); }
    ~RunFlagsGuard() { Clear(); }
    static void Clear()
    {
        g_bRunActive = 0;
        g_bAbort = 0;
        CRunProgress::Program().SetRange(0, 0);
    }
};
