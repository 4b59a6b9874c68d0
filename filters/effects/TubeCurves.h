// filters/effects/TubeCurves.h — the transfer curves of the virtual valve amplifier: thirteen
// polynomial fits of valve, transistor and transformer stages. Each takes the valve input u and
// the grid bias b, forms its grid variable, clamps it to the fitted range and evaluates the fit.
#pragma once

namespace TubeCurve {
inline constexpr int kCount = 13;         // indices 0..11 named, anything else the thirteenth
inline constexpr int kClassAB = 7;        // ignores the bias
inline constexpr int kExciter = 8;        // no clamp: grows with the square of large inputs
inline constexpr int kTransformerAB = 9;  // ignores the bias
}  // namespace TubeCurve

// The curve's output for valve input u and bias b (b is forced to 0 by curves 7 and 9).
double TubeTransfer(int curve, double u, double bias);
// Whether a curve ignores the operating point.
bool TubeCurveIgnoresBias(int curve);
