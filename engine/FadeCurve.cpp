// engine/FadeCurve.cpp — see FadeCurve.h.
#include "FadeCurve.h"

#include <cmath>

namespace {

// Curve 11: the level in dB follows the cubic Bezier curve through g0, c1, c2 and g1.
double BezierDbGain(double g0, double g1, double c1, double c2, double t)
{
    const double a1 = 3.0 * (c1 - g0);
    const double a2 = 3.0 * (c2 - c1) - a1;
    const double a3 = (g1 - g0) - a1 - a2;
    const double level = g0 + t * (a1 + t * (a2 + t * a3));
    return std::pow(10.0, level / 20.0);
}

}  // namespace

double FadeGain(int curve, double g0, double g1, double t, double c1, double c2)
{
    switch (curve) {
        case kBezierDbCurve:
            return BezierDbGain(g0, g1, c1, c2, t);
        case 0:
            return 0.0;
        case 1:
            return g0 + (g1 - g0) * t;
        case 2:
            return g0 + std::exp(10.0 * t) * (g1 - g0) / std::exp(10.0);
        case 3:
            return g1 + std::exp(10.0 * (1.0 - t)) * (g0 - g1) / std::exp(10.0);
        default:
            return 1.0;
    }
}
