// tests/shell/RunFlagsGuard.h — resets the run flags a test raised, whatever the outcome.
#pragma once

#include "engine/RunGlobals.h"

struct RunFlagsGuard {
    ~RunFlagsGuard()
    {
        g_bRunActive = 0;
        g_bAbort = 0;
        g_nProcessPos = 0;
    }
};
