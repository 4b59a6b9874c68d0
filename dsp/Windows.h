// dsp/Windows.h — analysis windows for frame-based filters and spectrum displays, and
// the modified Bessel function the Kaiser window needs.
// Each window fills w[0] ... w[n-1] in place; nothing happens for n <= 0. The cosine windows
// are symmetric (they divide by n - 1); a single-point cosine window is 1.0. The Welch and
// Kaiser windows divide by n and are therefore not symmetric.
#pragma once

void WindowRectangular(int n, double* w);  // 1
void WindowHann(int n, double* w);         // sin^2(pi i / (n-1))
void WindowHamming(int n, double* w);      // 0.543478261 - 0.46 cos(...): ends at 0.083478261
void WindowBlackman(int n, double* w);
void WindowBlackmanHarris(int n, double* w);  // four-term, -92 dB side lobes
// Triangle through 2 (i+1) / (n+1), peaking at the centre, never reaching 0 at the ends.
void WindowBartlett(int n, double* w);
// 1 - x^2 with x = (i - n/2) / (n/2): 0 at i = 0, 1 at the centre.
void WindowWelch(int n, double* w);
// BesselI0(beta sqrt(1 - d^2)) / BesselI0(beta) with d = 1 - 2i/n: 1/I0(beta) at i = 0.
void WindowKaiser(int n, double beta, double* w);

// Modified Bessel function of the first kind, order 0, by its power series; stops once a
// squared term no longer exceeds 1e-6 of the sum.
double BesselI0(double x);
