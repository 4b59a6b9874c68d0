// dsp/GapInterpolation.cpp — the gap repair methods. Each reads the channel through a
// small strided view that knows how much context lies on either side of the gap, so no method
// reads outside what its caller handed over.
#include "GapInterpolation.h"

#include "CubicSpline.h"
#include "LeastSquares.h"
#include "LinearPrediction.h"
#include "Windows.h"
#include "platform/dsp/RealFft.h"

#include <cstddef>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kRepairMax = 8388352.0;  // repairs of the fits stay inside full scale
constexpr double kRepairMin = -8388353.0;
constexpr int32_t kFullScale = 8388607;

// One channel of the caller's data around the gap: At(i) is the frame i frames from the gap
// start (negative before it); valid for -before <= i < length + after.
struct GapView {
    const int32_t* gap;
    int32_t* dest;
    int stride, length, before, after;
    double At(int i) const { return gap[std::ptrdiff_t(i) * stride]; }
    void Put(int i, int32_t v) const { dest[std::ptrdiff_t(i) * stride] = v; }
};

int LimitRepair(double v)
{
    if (!(v == v)) return 0;
    return int(std::clamp(v, kRepairMin, kRepairMax));
}

int FillLine(const GapView& g)
{
    if (g.after < 1) return 0;
    const double first = g.At(0);
    const double slope = (g.At(g.length) - first) / g.length;
    for (int i = 0; i < g.length; ++i) g.Put(i, ClampSample(first + slope * i));
    return 1;
}

// Degree-9 polynomial through up to 128 frames each side, fitted in a centred and scaled
// abscissa so the normal equations stay well conditioned (the same polynomial family).
int FillPolynomial(const GapView& g)
{
    constexpr int kSide = 128, kTerms = 10;
    const int left = std::min(kSide, g.before), right = std::min(kSide, g.after);
    if (left < kTerms || right < kTerms) return 0;
    std::vector<double> xs, ys;
    for (int x = -left; x < 0; ++x) xs.push_back(x), ys.push_back(g.At(x));
    for (int x = g.length; x < g.length + right; ++x) xs.push_back(x), ys.push_back(g.At(x));
    const double centre = (g.length - 1) / 2.0;
    const double scale = centre + kSide;
    for (double& x : xs) x = (x - centre) / scale;
    const std::vector<double> sigma(xs.size(), 1.0);
    std::array<double, kTerms> coef{};
    if (!LinearLeastSquares(xs.data(), ys.data(), sigma.data(), int(xs.size()), PowerBasis, kTerms,
                            coef.data()))
        return 0;
    std::array<double, kTerms> p{};
    for (int x = 0; x < g.length; ++x) {
        PowerBasis((x - centre) / scale, p.data(), kTerms);
        double v = 0.0;
        for (int k = 0; k < kTerms; ++k) v += coef[size_t(k)] * p[size_t(k)];
        g.Put(x, LimitRepair(v));
    }
    return 1;
}

int FillSpline(const GapView& g)
{
    if (g.before < 2 || g.after < 2) return 0;
    const double xs[4] = {-2.0, -1.0, double(g.length), double(g.length + 1)};
    const double ys[4] = {g.At(-2), g.At(-1), g.At(g.length), g.At(g.length + 1)};
    CCubicSpline spline;
    if (!spline.Fit(xs, ys, 4)) return 0;
    for (int x = 0; x < g.length; ++x) {
        double v = 0.0;
        if (spline.Evaluate(x, v)) g.Put(x, LimitRepair(v));
    }
    return 1;
}

// Burg predictor of one side: the side's frames in the order that runs towards the gap, then
// count predictions continuing them into the gap. False when the side is too short.
bool PredictSide(const std::vector<double>& series, int order, int count, std::vector<double>& out)
{
    const int n = int(series.size());
    if (n <= 4) return false;
    order = std::min(order, n - 1);
    std::vector<double> coef(static_cast<std::size_t>(order));
    double meanSquare = 0.0;
    if (!BurgCoefficients(series.data(), n, order, meanSquare, coef.data())) return false;
    out.assign(size_t(count), 0.0);
    PredictSeries(series.data(), n, coef.data(), order, out.data(), count);
    return true;
}

// Forward prediction from the frames before the gap, backward prediction from the frames after
// it (in reverse time), cross-faded linearly; one side alone when the other is too short.
int FillPrediction(const GapView& g, int order)
{
    const int n = g.length;
    if (order <= 0) order = std::clamp(n / 2, 30, 300);
    std::vector<double> before, after, fwd, bwd;
    for (int i = -g.before; i < 0; ++i) before.push_back(g.At(i));
    for (int i = n + g.after - 1; i >= n; --i) after.push_back(g.At(i));
    const bool hasFwd = PredictSide(before, order, n, fwd);
    const bool hasBwd = PredictSide(after, order, n, bwd);
    if (!hasFwd && !hasBwd) return 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        double v = 0.0;
        if (hasFwd && hasBwd)
            v = (1.0 - t) * fwd[size_t(i)] + t * bwd[size_t(n - 1 - i)];
        else
            v = hasFwd ? fwd[size_t(i)] : bwd[size_t(n - 1 - i)];
        g.Put(i, ClampSample(v));
    }
    return 1;
}

double WrapPhase(double d)
{
    constexpr double kPi = std::numbers::pi;
    if (d > kPi)
        d -= 2 * kPi;
    else if (d < -kPi)
        d += 2 * kPi;
    return d;
}

// The two frames' spectra averaged: mean magnitude, phase half way from the first to the second.
void MidSpectrum(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& y)
{
    for (size_t k = 0; k + 1 < a.size(); k += 2) {
        const std::complex<double> ca(a[k], a[k + 1]), cb(b[k], b[k + 1]);
        const double magnitude = (std::abs(ca) + std::abs(cb)) / 2.0;
        const double phase = WrapPhase(std::arg(ca) + WrapPhase(std::arg(cb) - std::arg(ca)) / 2.0);
        y[k] = magnitude * std::cos(phase);
        y[k + 1] = magnitude * std::sin(phase);
    }
}

int FillSpectral(const GapView& g, bool stereo)
{
    const int n = g.length;
    int half = 32;
    while (half <= n && half < 8192) half *= 2;
    int size = 2 * half;
    if (g.before < size || g.after < size) size = half;
    if (n > size) return 0;
    // Frame A ends just before the gap; frame B starts at the gap (mono, half a frame each,
    // zero padded) or is centred on it (stereo, whole frames).
    const int lengthA = stereo ? size : size / 2;
    const int offsetB = stereo ? -(size - n) / 2 : 0;
    const int lengthB = stereo ? size : size / 2;
    if (g.before < lengthA || -offsetB > g.before || offsetB + lengthB > n + g.after) return 0;

    RealFft fft(size, FftOrder::Perm);
    if (fft.Status() != 0) return 0;
    std::vector<double> window(static_cast<std::size_t>(size));
    WindowRectangular(size, window.data());
    std::vector<double> a(size_t(size), 0.0), b(size_t(size), 0.0), y(size_t(size), 0.0);
    for (int i = 0; i < lengthA; ++i) a[size_t(i)] = g.At(i - lengthA) * window[size_t(i)];
    for (int i = 0; i < lengthB; ++i) b[size_t(i)] = g.At(offsetB + i) * window[size_t(i)];
    if (fft.Forward(a.data()) != 0 || fft.Forward(b.data()) != 0) return 0;
    MidSpectrum(a, b, y);
    if (fft.Backward(y.data()) != 0) return 0;
    const int from = stereo ? (size - n) / 2 : 0;
    const double firstBefore = g.At(0);
    for (int i = 0; i < n; ++i) {
        double v = y[size_t(from + i)] / size;
        if (stereo && i == 0) v = (v + firstBefore) / 2.0;
        g.Put(i, ClampSample(v));
    }
    return 1;
}

int FillFullScale(const GapView& g)
{
    for (int i = 0; i < g.length; ++i) g.Put(i, kFullScale);
    return 1;
}

// One peak list entry of IsHarmonicSegment.
struct Peak {
    double magnitude = 0.0;
    int entry = 0;
};

// Inserts a peak before the first entry whose magnitude lies below reference; the last entry
// drops out. Nothing is inserted when no entry lies below it.
void InsertPeak(std::array<Peak, 10>& peaks, Peak peak, double reference)
{
    for (size_t i = 0; i < peaks.size(); ++i) {
        if (peaks[i].magnitude < reference) {
            for (size_t j = peaks.size() - 1; j > i; --j) peaks[j] = peaks[j - 1];
            peaks[i] = peak;
            return;
        }
    }
}

}  // namespace

void PowerBasis(double x, double* p, int k)
{
    double power = 1.0;
    for (int i = 0; i < k; ++i) {
        p[i] = power;
        power *= x;
    }
}

int ClampSample(double v)
{
    if (!(v == v)) return 0;
    return int(std::clamp(v, -8388608.0, 8388607.0));
}

double IsHarmonicSegment(const int32_t* samples, int length, bool stereo, int sampleRate)
{
    const int stride = stereo ? 2 : 1;
    const int frames = stereo ? (length + 1) / 2 : length;
    if (!samples || frames < 16) return 0.0;
    int size = 16;
    while (size * 2 <= frames && size < 4096) size *= 2;
    const int hzPerEntry = sampleRate / (2 * size);
    if (hzPerEntry < 1) return 0.0;

    std::vector<double> window(static_cast<std::size_t>(size)),
        frame(static_cast<std::size_t>(size));
    WindowHamming(size, window.data());
    RealFft fft(size, FftOrder::Perm);
    if (fft.Status() != 0) return 0.0;
    for (int k = 0; k < size; ++k)
        frame[size_t(k)] = samples[std::ptrdiff_t(k) * stride] * window[size_t(k)];
    if (fft.Forward(frame.data()) != 0) return 0.0;

    const int firstEntry = 2 * (80 / hzPerEntry);
    std::array<Peak, 10> peaks{};
    double previous = 0.0, rise = 0.0;
    for (int m = 0; m < size; m += 2) {
        const double magnitude = std::hypot(frame[size_t(m)], frame[size_t(m + 1)]) / size;
        if (m > 0 && rise > 0.0 && magnitude < previous && m >= firstEntry)
            InsertPeak(peaks, {previous, m - 2}, magnitude);
        rise = magnitude - previous;
        previous = magnitude;
    }
    const double level = peaks[0].magnitude * std::pow(10.0, -18.0 / 20.0);
    double low = 0.0, high = 0.0;
    int count = 0;
    for (const Peak& p : peaks) {
        if (!(p.magnitude > level)) continue;
        const int hz = hzPerEntry * p.entry;
        if (hz <= 700) {
            low += hz * p.magnitude;
        } else {
            high += hz * p.magnitude;
            ++count;
        }
    }
    return count >= 5 && high >= 3.0 * low ? 1.0 : 0.0;
}

int MusicPredictionOrder(int gapFrames)
{
    return std::clamp(2 * gapFrames, 30, 300);
}

int InterpolateGap(const int32_t* contextStart, const int32_t* contextEnd, const int32_t* gapStart,
                   const int32_t* gapEnd, int32_t* destination, int method, bool stereo,
                   int sampleRate, int predictionOrder)
{
    if (!contextStart || !contextEnd || !gapStart || !gapEnd || !destination) return 0;
    if (contextStart > gapStart || gapStart > gapEnd || gapEnd > contextEnd) return 0;
    const int stride = stereo ? 2 : 1;
    const GapView g{gapStart,
                    destination,
                    stride,
                    int((gapEnd - gapStart + stride - 1) / stride),
                    int((gapStart - contextStart) / stride),
                    int((contextEnd - gapEnd + stride - 1) / stride)};
    if (g.length < 3) return 0;
    if (method == GapMethod::kAutomatic) {
        const auto words = int(contextEnd - gapStart);  // the window stays inside the data
        method = IsHarmonicSegment(gapStart, words, stereo, sampleRate) > 0.0
                     ? GapMethod::kTonal
                     : GapMethod::kPrediction;
    }
    switch (method) {
        case GapMethod::kLine:
            return FillLine(g);
        case GapMethod::kPolynomial:
            return FillPolynomial(g);
        case GapMethod::kSpline:
            return FillSpline(g);
        case GapMethod::kPrediction:
            return FillPrediction(g, predictionOrder);
        case GapMethod::kSpectral:
            return FillSpectral(g, stereo);
        case GapMethod::kFullScale:
            return FillFullScale(g);
        case GapMethod::kTonal:
            return 0;
        default:
            return 1;
    }
}
