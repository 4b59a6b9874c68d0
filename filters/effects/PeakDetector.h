// filters/effects/PeakDetector.h — the level detector of the dynamics processor and the power
// law that turns its peak into a gain. Both run once per frame, so they are inline.
#pragma once
#include "dsp/FixedIirSection.h"

#include <cmath>

// A first-order envelope of the rectified level; the peak follows the envelope up at once and
// falls by the release factor per step while the envelope stays below it.
struct PeakDetector {
    FixedIirSection<1> envelope;  // the caller designs it (a low-pass at 1 / attack)
    double peak = 1.0;
    bool released = false;  // the last step only scaled the peak by the release factor

    void Reset(double startPeak)
    {
        envelope.Clear();
        peak = startPeak;
        released = false;
    }
    double Step(double level, double release)
    {
        const double e = envelope.Run(std::abs(level));
        released = e < peak;
        peak = released ? peak * release : e;
        return peak;
    }
};

// gain = (peak / reference)^exponent. While the peak only releases, the gain follows it with
// one multiplication per step (scaling the peak by r scales the gain by r^exponent), so the
// power is evaluated only when the peak is taken from the envelope, and at least every
// kExactEvery steps so that rounding cannot accumulate.
class PeakGainLaw {
public:
    static constexpr int kExactEvery = 1024;

    void Set(double reference, double exponent, double release)
    {
        m_reference = reference;
        m_exponent = exponent;
        m_releaseStep = std::pow(release, exponent);
        Forget();
    }
    // The next step does not continue from the last gain (the law was not applied in between).
    void Forget() { m_sinceExact = -1; }
    double Of(const PeakDetector& d)
    {
        if (d.released && m_sinceExact >= 0 && m_sinceExact < kExactEvery) {
            ++m_sinceExact;
            return m_gain *= m_releaseStep;
        }
        m_sinceExact = 0;
        return m_gain = std::pow(d.peak / m_reference, m_exponent);
    }

private:
    double m_reference = 1, m_exponent = 0, m_releaseStep = 1;
    double m_gain = 1;
    int m_sinceExact = -1;  // negative: no gain to continue from
};
