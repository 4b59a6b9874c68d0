// filters/noise/NoiseGains.h — the per-bin maths of the continuous noise filter: where a bin sits
// in each FFT layout, the threshold curve's interpolation, and the decision-directed gain.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

struct NoiseCurvePoint;

// Bin k (1 .. n/2-1) of a real spectrum of n values: packed layout r0 r(n/2) r1 i1 ...,
// FFTPACK layout r0 r1 i1 ... r(n/2).
struct SpectrumLayout {
    bool fftpack = false;
    // One shift for both layouts: a loop over k reads at a fixed stride, which vectorises.
    std::size_t Re(int k) const { return std::size_t(2 * k - int(fftpack)); }
    std::size_t Im(int k) const { return Re(k) + 1; }
};

// The curve's left (or right) value at bin k: linear between the two points enclosing k; before
// the first point the left values follow the line through the first two points while the right
// values keep the first point's; past the last point the last segment continues. A value of 0
// or less becomes 0.01.
double InterpolateCurve(const std::vector<NoiseCurvePoint>& points, int k, bool left);

// The decision-directed gain of one frame: the weight of the previous frame's clean estimate
// (0..1), whether this is a run's first frame (the a-posteriori ratio alone) and the attenuation
// strength.
struct ArtifactGainRule {
    double aPriori = 0.2;
    bool firstFrame = false;
    double factor = 0.0;
};

// Decision-directed gains, bin by bin over equally long spans: magnitude M, neighbourhood
// magnitude S (SmoothedMagnitudes), threshold T (a magnitude, 1e-300 added so that zero divides)
// and the previous frame's clean estimate E, which is updated. The SNRs are power ratios, a
// posteriori max((S/T)^2 - 1, 0) and a priori (E/T)^2, mixed into xi; the over-subtraction falls
// from 3.5 at xi <= 10^-0.5 (-5 dB) as 3 - log10(xi) to 1 at xi >= 100 (+20 dB); g = 1 - over / (xi
// + 1); E becomes max(M g, 0); the gain, 0..1, is 1 - clamp((1 - g) x factor, 0, 1).
void ArtifactSuppressedGains(std::span<const double> magnitude, std::span<const double> smoothed,
                             std::span<const double> threshold, std::span<double> estimate,
                             const ArtifactGainRule& rule, std::span<double> gains);

// The neighbourhood magnitudes of bins 1 .. bins-1 into smoothed (bin 0 is left alone): the mean
// of the magnitudes of bins k-10 .. k+10 (within 1 .. bins-1), weighted 1/sqrt(1+|j-k|). Both
// spans hold at least bins values.
void SmoothedMagnitudes(std::span<const double> magnitude, int bins, std::span<double> smoothed);
