// filters/clicks/ClickDialogLinks.h — what the impulse filter and the de-clipper tell their
// dialogs while they run. A dialog implements the interface beside IFilterDialogLink; the
// filter reaches it with a dynamic_cast of its bound link and calls it at most every 100 ms.
// GUI thread only.
#pragma once
#include "filters/framework/FilterDialogLink.h"

class IClickStatsLink {
public:
    virtual ~IClickStatsLink() = default;
    // Clicks repaired since the last report, the same as a rate per second of audio, the
    // detector's threshold offset (not shown) and the running total. The dialog may call the
    // filter's ResetFixedCount from here.
    virtual void ShowClickStats(int fixedSinceLast, int clicksPerSecond, double thresholdOffset,
                                int total) = 0;
};

class IClipsFixedLink {
public:
    virtual ~IClipsFixedLink() = default;
    // Clipped runs repaired in this run so far.
    virtual void ShowClipsFixed(int count) = 0;
};
