// filters/noise/NoisePrint.cpp — noise print to curve to thresholds.
#include "NoisePrint.h"

#include "NoiseGains.h"

#include <algorithm>
#include <cmath>

namespace {

const double kSixDb = std::pow(10.0, 0.3);

double MeanOf(const std::vector<double>& v, int from, int to)  // inclusive range, clamped
{
    from = std::max(from, 0);
    to = std::min(to, int(v.size()) - 1);
    if (to < from) return 0.0;
    double sum = 0.0;
    for (int i = from; i <= to; ++i) sum += v[size_t(i)];
    return sum / (to - from + 1);
}

void PlacePoints(std::vector<NoiseCurvePoint>& points, int bins, double nyquist)
{
    const int count = int(points.size());
    for (int i = 0; i < count; ++i) {
        const double f = std::pow(10.0, 1.0 + i * std::log10(nyquist) / (count + 2));
        points[size_t(i)].bin = int(std::floor(f) * bins / nyquist);
    }
    int counter = 1;
    for (NoiseCurvePoint& p : points)
        if (p.bin == 0 || p.bin <= counter) p.bin = counter++;
    points.back().bin = bins;
}

}  // namespace

std::vector<NoiseCurvePoint> CurveFromNoisePrint(const NoisePrint& print, int pointCount)
{
    const int count = std::max(pointCount, 3);
    const int bins = std::max(print.bins, 2);
    std::vector<NoiseCurvePoint> points(size_t(count), NoiseCurvePoint{});
    PlacePoints(points, bins, print.nyquist > 0 ? print.nyquist : 22050.0);
    if (print.left.size() < size_t(bins)) return points;

    const std::vector<double>& right =
        print.right.size() >= size_t(bins) ? print.right : print.left;
    for (int i = 0; i < count; ++i) {
        NoiseCurvePoint& p = points[size_t(i)];
        const bool last = i == count - 1;
        const int from = i == 0 ? 0 : points[size_t(i - 1)].bin;
        const int to = last ? bins - 1 : p.bin - 1;
        p.left = kSixDb * MeanOf(print.left, from, to) + 1.0;
        if (print.channels < 2) {
            p.right = p.left;
        } else if (i == 0) {
            p.right = right[0] + 1.0;
        } else {
            const int rFrom = i == 1 ? points[0].bin : points[size_t(i - 1)].bin + 1;
            const int rTo = last ? bins - 1 : p.bin;
            p.right = kSixDb * MeanOf(right, rFrom, rTo) + 1.0;
        }
    }
    if (count > 1) points[1].bin = std::max(points[1].bin, 2);
    for (int i = 2; i < count; ++i)
        if (points[size_t(i)].bin <= points[size_t(i - 1)].bin)
            points[size_t(i)].bin = points[size_t(i - 1)].bin + 1;
    for (NoiseCurvePoint& p : points) {
        p.left = std::max(p.left, kNoiseMinLevel);
        p.right = std::max(p.right, kNoiseMinLevel);
    }
    return points;
}

std::vector<double> ThresholdsFromCurve(const std::vector<NoiseCurvePoint>& points, int bins,
                                        bool left)
{
    std::vector<double> t(size_t(std::max(bins, 0)), 0.0);
    for (int k = 0; k < bins; ++k) {
        const double v = InterpolateCurve(points, k, left);
        t[size_t(k)] = v * v;
    }
    return t;
}

bool SendNoisePrint(CContNoiseFilter& filter, const NoisePrint& print,
                    const std::vector<NoiseCurvePoint>& curve)
{
    const auto params = filter.GetParams();
    const int mode = params[CContNoiseFilter::kMode];
    const bool artifacts = params[CContNoiseFilter::kArtifactSuppression] != 0;
    if (mode != CContNoiseFilter::kNormal) {
        const double* right = print.right.empty() ? nullptr : print.right.data();
        return filter.SetNoisePrint(print.left.data(), right, print.bins, false);
    }
    if (!filter.SetThresholdCurve(curve)) return false;
    const std::vector<double> l = ThresholdsFromCurve(curve, print.bins, true);
    const std::vector<double> r = ThresholdsFromCurve(curve, print.bins, false);
    return filter.SetNoisePrint(l.data(), r.data(), print.bins, artifacts);
}
