// engine/RunGlobals.cpp — see RunGlobals.h.
#include "RunGlobals.h"

std::atomic<int> g_bAbort{0};
std::atomic<int> g_bRunActive{0};
int g_bClipFlag = 0;
