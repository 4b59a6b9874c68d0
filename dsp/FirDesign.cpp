// dsp/FirDesign.cpp — truncated-sinc FIR taps; band designs modulate the low-pass.
#include "FirDesign.h"

#include <cmath>
#include <numbers>

void FirLowPass(double fc, double gain, double scale, int n, double* h)
{
    const double pi = std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        const int m = i - n / 2;
        h[i] = (m == 0) ? 2.0 * fc * scale * gain
                        : gain * std::sin(2.0 * pi * fc * scale * m) / (pi * m);
    }
}

void FirBandPass(double bandwidth, double centre, double gain, double scale, int n, double* h)
{
    FirLowPass(bandwidth / 2.0, 2.0 * gain, scale, n, h);
    for (int i = 0; i < n; ++i) {
        const int m = i - n / 2;
        h[i] *= std::cos(2.0 * std::numbers::pi * centre * scale * m);
    }
}

void FirBandStop(double bandwidth, double centre, double gain, double scale, int n, double* h)
{
    FirBandPass(bandwidth, centre, gain, scale, n, h);
    // Subtract from a unit impulse at the tap the band-pass is centred on (m = 0); for the odd
    // lengths the callers use this is also (n-1)/2.
    const int centreTap = n / 2;
    for (int i = 0; i < n; ++i) h[i] = (i == centreTap) ? gain - h[i] : -h[i];
}

void FirHighPass(double fc, double rate, double gain, double scale, int n, double* h)
{
    FirBandPass(rate / 2.0 - fc, fc / 2.0 + rate / 4.0, gain, scale, n, h);
}
