// tests/filters/tempo/TempoSignals.h — what the tempo tests measure: the frequency of a tone
// over a stretch of output, from its rising zero crossings.
#pragma once
#include "tests/filters/support/FilterHarness.h"

#include <vector>

// Hz of a clean tone over [from, to) of x (rising zero crossings, interpolated).
inline double ToneFrequency(const std::vector<double>& x, int from, int to, double rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = from + 1; i < to; ++i) {
        const double a = x[size_t(i - 1)], b = x[size_t(i)];
        if (a < 0 && b >= 0) {
            const double at = i - 1 + a / (a - b);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// The frequency between lo and hi (step Hz apart) where x over [from, to) is loudest.
inline double PeakFrequency(const std::vector<double>& x, double lo, double hi, double step,
                            double rate, int from, int to)
{
    double best = lo, bestDb = -1e9;
    for (double f = lo; f <= hi; f += step) {
        const double db = ToneLevelDb(x, f, rate, from, to);
        if (db > bestDb) {
            bestDb = db;
            best = f;
        }
    }
    return best;
}
