// filters/noise/NoiseGains.h — the per-bin maths of the continuous noise filter: where a bin sits
// in each FFT layout, the threshold curve's interpolation, and the decision-directed gain.
#pragma once
#include <cstddef>
#include <vector>

struct NoiseCurvePoint;

// Bin k (1 .. n/2-1) of a real spectrum of n values: packed layout r0 r(n/2) r1 i1 ...,
// FFTPACK layout r0 r1 i1 ... r(n/2).
struct SpectrumLayout {
    bool fftpack = false;
    std::size_t Re(int k) const { return std::size_t(fftpack ? 2 * k - 1 : 2 * k); }
    std::size_t Im(int k) const { return std::size_t(fftpack ? 2 * k : 2 * k + 1); }
};

// The curve's left (or right) value at bin k: linear between the two points enclosing k; before
// the first point the left values follow the line through the first two points while the right
// values keep the first point's; past the last point the last segment continues. A value of 0
// or less becomes 0.01.
double InterpolateCurve(const std::vector<NoiseCurvePoint>& points, int k, bool left);

// Decision-directed gain of one bin. smoothed: the neighbourhood magnitude S; threshold T
// (magnitude); estimate: the previous frame's clean magnitude estimate E, updated here; aPriori:
// the weight of E (0..1); firstFrame: use the a-posteriori ratio alone; factor: attenuation
// strength. The SNRs are power ratios, (S/T)^2 - 1 and (E/T)^2. Returns the gain 0..1.
double ArtifactSuppressedGain(double magnitude, double smoothed, double threshold,
                              double& estimate, double aPriori, bool firstFrame, double factor);

// Mean of the magnitudes of bins k-10 .. k+10 (within 1 .. bins-1), weighted 1/sqrt(1+|j-k|).
double SmoothedMagnitude(const std::vector<double>& magnitude, int k, int bins);
