// platform/dsp/ComplexFft.h — complex FFT of any length n >= 1 over FFTW3, double or single
// precision, on interleaved re/im values (std::complex). Unscaled both ways:
// Backward(Forward(x)) == n * x; Forward uses e^(-2 pi i jk/n), Backward e^(+2 pi i jk/n).
// Source and destination are the same array or disjoint ones, aligned or not. Every call returns
// a DspStatus, 0 for success. Plans are shared process-wide; use one object per thread.
#pragma once
#include <complex>
#include <memory>

template <typename T>
class BasicComplexFft {
public:
    BasicComplexFft();
    explicit BasicComplexFft(int n);  // plans here; Status() tells whether that worked
    ~BasicComplexFft();
    BasicComplexFft(BasicComplexFft&&) noexcept;
    BasicComplexFft& operator=(BasicComplexFft&&) noexcept;

    int Init(int n);     // replaces any earlier set-up; kDspBadSize for n < 1
    int Status() const;  // the result of the last Init (kDspNotReady before any)
    int Size() const;    // n, or 0 when not set up

    int Forward(std::complex<T>* data);  // n values in place
    int Forward(const std::complex<T>* src, std::complex<T>* dst);
    int Backward(std::complex<T>* data);
    int Backward(const std::complex<T>* src, std::complex<T>* dst);

private:
    int Run(bool forward, const std::complex<T>* src, std::complex<T>* dst);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_status;
};

using ComplexFft = BasicComplexFft<double>;
using ComplexFftF = BasicComplexFft<float>;
