// dsp/ChirpZ.h — the chirp-z (Bluestein) zoom transform: the discrete-time Fourier
// transform of n samples at m equally spaced frequencies from f1 to f2 (both in Hz at rate fs),
//     X(k) = sum over i of x(i) exp(-j (w0 + k dw) i),  w0 = 2 pi f1 / fs,
//     dw = 2 pi (f2 - f1) / fs / (m - 1),
// unnormalised, with complex FFTs of length L (16 doubled until at least n + m). CChirpZ works
// in single precision with double-precision angles and computes the chirp once per Init;
// ChirpZTransform is the one-shot form, in double precision. m must be at least 2.
#pragma once
#include "platform/dsp/ComplexFft.h"

#include <complex>
#include <vector>

template <typename T>
class BasicChirpZ {
public:
    // Returns 0 (a DspStatus) when set up; kDspBadSize for n < 1, m < 2 or a rate <= 0.
    int Init(int n, int m, double f1, double f2, double fs);
    // data: count values in (count <= n; the missing ones count as zeros), m complex values out
    // as interleaved (real, imaginary) pairs; it must hold max(count, 2m) values. Returns 0, or
    // kDspNotReady before a successful Init.
    int Compute(T* data, int count);
    void Free();  // safe to call twice

    int FftLength() const { return m_length; }

private:
    using Complex = std::complex<T>;
    BasicComplexFft<T> m_fft;
    std::vector<Complex> m_x, m_v, m_X, m_V;
    int m_length = 0, m_n = 0, m_m = 0;
    double m_w0 = 0.0, m_dw = 0.0;
};

using CChirpZ = BasicChirpZ<float>;

// The FFT length for n inputs and m outputs: 16, doubled until at least n + m.
int ChirpZLength(int n, int m);

// One-shot zoom transform of n doubles into m interleaved complex values (data holds at least
// max(n, 2m) doubles). Returns 0, or a DspStatus when the arguments are refused.
int ChirpZTransform(double* data, int n, int m, double f1, double f2, double fs);
