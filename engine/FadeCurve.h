// engine/FadeCurve.h — the gain of a fade at a point of its range, shared by the sample work that
// applies it and the fade window that draws it, so the curve shown is the curve applied.
#pragma once

// Curve codes: 0 silence, 1 linear, 2 fast at the start, 3 fast at the end (g0, g1 amplitude
// factors), 11 a cubic Bezier in dB through g0, c1, c2 and g1 (all in dB); anything else 1.0.
// t runs from 0 at the range start to 1 at its end. Returns an amplitude factor.
inline constexpr int kBezierDbCurve = 11;
double FadeGain(int curve, double g0, double g1, double t, double c1 = 0.0, double c2 = 0.0);
