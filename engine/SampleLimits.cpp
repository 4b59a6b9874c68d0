// engine/SampleLimits.cpp — see SampleLimits.h.
#include "SampleLimits.h"

// Holds the shared limits, constant-initialized to the narrow pair so that even static
// constructors elsewhere find them set.
std::atomic<int32_t> g_nFullScale{kNarrowFullScale};
std::atomic<int32_t> g_nNegFullScale{kNarrowNegFullScale};
std::atomic<int32_t> g_nSampleMax{kNarrowFullScale};
std::atomic<int32_t> g_nSampleMin{kNarrowNegFullScale};

void UseWideSampleLimits()
{
    // Each store is atomic by itself; the four do not change as one.
    g_nFullScale.store(kWideFullScale);
    g_nNegFullScale.store(kWideNegFullScale);
    g_nSampleMax.store(kWideFullScale);
    g_nSampleMin.store(kWideNegFullScale);
}
