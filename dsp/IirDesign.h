// dsp/IirDesign.h — recursive filter designs: low-pass and high-pass sections of order
// 1 to 4 from analogue prototypes by the bilinear transform (prewarped at the design
// frequency), phono equalisation curves, and the phono preamplifier's pole/zero design.
//
// Coefficient convention of every IirLowPassN / IirHighPassN:
//     H(z) = (a0 + a1 z^-1 + ... + aN z^-N) / (1 + b1 z^-1 + ... + bN z^-N)
// so a recursion subtracts the b terms. Frequencies and rates are in hertz; the design frequency
// must lie strictly between 0 and rate/2. Butterworth and Chebyshev low-passes have gain 1 at
// 0 Hz (even-order Chebyshev ripple rises above it), their high-passes gain 1 at rate/2.
// Butterworth sections are 3 dB down at the requested frequency; Chebyshev sections end their
// ripple band there.
//
// The family code picks the prototype (IirFamily below). A code a design does not accept gives
// its Butterworth response; that includes IirLowPass1 and IirHighPass4 with a code above 3.
// Families 4 to 8 fix their own frequency and ignore the requested one.
#pragma once

namespace IirFamily {
inline constexpr int Butterworth = 0;
inline constexpr int Chebyshev3dB = 1;  // the filter dialogs' "Chebyshev (3dB Ripple)"
inline constexpr int Chebyshev2dB = 2;
inline constexpr int Chebyshev3dBAlt = 3;  // the same design as code 1
// RIAA replay curve: time constants 3180 us, 318 us, 75 us (IirLowPass2, IirLowPass3; the
// IirHighPass2 form is the same curve mirrored to a high-pass).
inline constexpr int RiaaReplay = 4;
// RIAA recording curve with a limiting pole near 32 kHz (44.1 kHz and up) or 20 kHz
// (IirLowPass2 only).
inline constexpr int RiaaRecording = 5;
inline constexpr int Replay30Hz = 6;    // replay curve based at 30 Hz (IirLowPass2 only)
inline constexpr int Shelf50To500 = 7;  // first-order shelf, 50 Hz / 500 Hz (IirLowPass2 only)
inline constexpr int Shelf25To250 = 8;  // first-order shelf, 25 Hz / 250 Hz (IirLowPass2 only)
}  // namespace IirFamily

// Families 0-3.
void IirLowPass1(double freq, double rate, double& a0, double& a1, double& b1, int family);
// Families 0-8.
void IirLowPass2(double freq, double rate, double& a0, double& a1, double& a2, double& b1,
                 double& b2, int family);
// Families 0-4.
void IirLowPass3(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                 double& b1, double& b2, double& b3, int family);
// Families 0-3.
void IirLowPass4(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                 double& a4, double& b1, double& b2, double& b3, double& b4, int family);

// Each high-pass is the low-pass of its order and family designed at rate/2 - freq with the
// odd-indexed coefficients negated: H_hp(z) = H_lp(-z).
// Families 0-3.
void IirHighPass1(double freq, double rate, double& a0, double& a1, double& b1, int family);
// Families 0-4.
void IirHighPass2(double freq, double rate, double& a0, double& a1, double& a2, double& b1,
                  double& b2, int family);
// Families 0-3.
void IirHighPass3(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                  double& b1, double& b2, double& b3, int family);
// Families 0-3.
void IirHighPass4(double freq, double rate, double& a0, double& a1, double& a2, double& a3,
                  double& a4, double& b1, double& b2, double& b3, double& b4, int family);

// The low-pass (lowPass true) or high-pass design of the given order, clamped to 1..4: fills
// a[0..order] and b[1..order] and leaves the entries above the order as they were; b[0] is
// not written.
void IirDesignOfOrder(bool lowPass, int order, double freq, double rate, int family, double a[5],
                      double b[5]);

// Two poles (fp1, fp2) and one zero (fz), all in hertz, matched by the exponential mapping
// p = exp(-2 pi f / rate). Fills den = {1, p1 + p2, p1 p2}, the magnitudes of the coefficients
// of (1 - p1 z^-1)(1 - p2 z^-1) (the caller applies the signs), and num = {1, k, 0} with k the
// zero's coefficient, close to exp(-2 pi fz / rate).
void ExpPoleZeroDesign(double rate, double fz, double fp1, double fp2, double num[3],
                       double den[3]);
