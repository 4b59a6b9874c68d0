// filters/noise/NoisePrint.h — from a sampled noise print to the continuous noise filter's
// thresholds, as Sample Noise does it: a threshold curve of points spread logarithmically over
// the spectrum, each 6 dB above the mean noise magnitude of its stretch of bins; per-bin
// thresholds interpolated from the curve; and the hand-over to the filter for each mode. The
// dialog and the benchmark driver both use these, so a noise print means the same everywhere.
#pragma once
#include "ContNoiseFilter.h"

#include <vector>

struct NoisePrint {
    int bins = 0;               // spectrum values per channel (the averaged spectrum's Bins)
    int channels = 1;           // 1 or 2
    double nyquist = 22050.0;   // Hz
    std::vector<double> left;   // bins noise magnitudes (averaged spectrum units)
    std::vector<double> right;  // same; equal to left for mono
};

// 0 dB of the noise display and of the curve levels (2^21); levels never go below -120 dB.
constexpr double kNoiseFullScale = 2097152.0;
constexpr double kNoiseMinLevel = 1e-6 * kNoiseFullScale;

// The reset curve of pointCount points (at least 3) over print.bins values. Without a print
// (empty arrays) every level is 1.
std::vector<NoiseCurvePoint> CurveFromNoisePrint(const NoisePrint& print, int pointCount);

// Squared curve values for bins 0 .. bins-1 (left or right side).
std::vector<double> ThresholdsFromCurve(const std::vector<NoiseCurvePoint>& points, int bins,
                                        bool left);

// Hands the print to the filter for its mode: the gating mode gets the curve and its squared
// thresholds (square roots with artifact suppression), the other modes the print itself.
// Returns false when the filter refuses the bin count.
bool SendNoisePrint(CContNoiseFilter& filter, const NoisePrint& print,
                    const std::vector<NoiseCurvePoint>& curve);
