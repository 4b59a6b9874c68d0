// filters/framework/StopProcessing.cpp — the stop request of the running operation. It stays in
// the framework (documents and dialogs stop runs without needing the factory table).
#include "FilterFactory.h"

#include "engine/RunGlobals.h"

void StopProcessing()
{
    g_bAbort = 1;
}
