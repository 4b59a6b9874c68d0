// document/FadeShape.h — what a fade passes to the sample work (CWaveUtils::ApplyFade): its
// curve code (1 linear, 2 fast at the start, 3 fast at the end, 11 a curve in dB) with the
// start and end gains (amplitude factors, or dB for curve 11) and the curve's two inner levels.
#pragma once

struct FadeShape {
    int curve = 1;
    double startGain = 1.0, endGain = 1.0;
    double control1 = 0.0, control2 = 0.0;  // curve 11's inner levels in dB
};
