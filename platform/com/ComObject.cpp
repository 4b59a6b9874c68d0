// platform/com/ComObject.cpp — the count of live objects.
#include "ComObject.h"

namespace {
std::atomic<int> g_liveObjects{0};
}

int LiveComObjects()
{
    return g_liveObjects.load();
}

CComObjectCount::CComObjectCount()
{
    ++g_liveObjects;
}

CComObjectCount::~CComObjectCount()
{
    --g_liveObjects;
}
