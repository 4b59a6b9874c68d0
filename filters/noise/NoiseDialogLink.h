// filters/noise/NoiseDialogLink.h — what the continuous noise filter asks of its dialog while it
// runs (reached by a dynamic_cast of the bound IFilterDialogLink): rebuild and hand over the
// thresholds before a run, and refresh the spectrum display while an automatic mode runs.
#pragma once

class INoiseDialogLink {
public:
    virtual ~INoiseDialogLink() = default;
    virtual void UpdateFilterThreshold() = 0;  // from Begin; calls back SetNoisePrint and co.
    virtual void RefreshSpectrum() = 0;        // after a block, at most every 500 ms
};
