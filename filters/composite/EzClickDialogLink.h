// filters/composite/EzClickDialogLink.h — what EZ Impulse tells its window while it runs. The
// window implements the interface beside IFilterDialogLink; the filter reaches it with a
// dynamic_cast of its bound link and calls it at most every 100 ms. GUI thread only.
#pragma once

class IEzClickRatesLink {
public:
    virtual ~IEzClickRatesLink() = default;
    // Clicks the scratch and crackle stages repaired and spikes the narrow crackle stage
    // corrected since the last report.
    virtual void ShowClickRates(int scratch, int crackle, int narrowCrackle) = 0;
};
