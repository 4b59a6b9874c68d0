// dsp/FirDesign.h — windowless FIR designs: the ideal (truncated sinc) impulse response
// of a low-pass, band-pass, band-stop or high-pass, n taps in h[0] ... h[n-1].
// Taps are centred on index n/2 (integer division), m = i - n/2; an odd n gives symmetric taps.
// Frequencies are in hertz; scale converts hertz to cycles per sample (1 / sample rate).
// gain is the linear pass-band gain. Nothing happens for n <= 0.
#pragma once

// h[i] = gain sin(2 pi fc scale m) / (pi m); the centre tap is 2 fc scale gain.
void FirLowPass(double fc, double gain, double scale, int n, double* h);
// The low-pass of half the bandwidth (at twice the gain) shifted up to centre by a cosine.
void FirBandPass(double bandwidth, double centre, double gain, double scale, int n, double* h);
// gain minus the band-pass (spectral inversion at the centre tap); meant for an odd n.
void FirBandStop(double bandwidth, double centre, double gain, double scale, int n, double* h);
// The band from fc up to rate/2, built as a band-pass.
void FirHighPass(double fc, double rate, double gain, double scale, int n, double* h);
