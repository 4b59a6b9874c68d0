// platform/dsp/RealFft.h — real FFT of length n over FFTW3, in double or single precision.
// Layouts of the n-value spectrum (re/im of bin k written rk/ik):
//   Order::Fftpack  r0 r1 i1 r2 i2 ... r(n/2)   (odd n ends with r((n-1)/2) i((n-1)/2)); any n >= 1
//   Order::Perm     r0 r(n/2) r1 i1 r2 i2 ...   (the packed layout); even n >= 2
// Neither direction scales: Backward(Forward(x)) == n * x. Source and destination may be the
// same array or disjoint ones, aligned or not (FFTW-aligned arrays, see AlignedBuffer.h, run
// faster). Every call returns a DspStatus, 0 for success. Plans are shared process-wide; the
// object owns a work spectrum, so use one object per thread.
#pragma once
#include <complex>
#include <memory>

enum class FftOrder { Fftpack, Perm };

template <typename T>
class BasicRealFft {
public:
    using Order = FftOrder;

    BasicRealFft();
    BasicRealFft(int n, Order order);  // plans here; Status() tells whether that worked
    ~BasicRealFft();                   // defined in the .cpp, where Impl is complete
    BasicRealFft(BasicRealFft&&) noexcept;
    BasicRealFft& operator=(BasicRealFft&&) noexcept;

    int Init(int n, Order order);  // replaces any earlier set-up; kDspBadSize for an invalid n
    int Status() const;            // the result of the last Init (kDspNotReady before any)
    int Size() const;              // n, or 0 when not set up
    Order GetOrder() const;

    int Forward(T* data);  // n values in place
    int Forward(const T* src, T* dst);
    // The n/2+1 complex bins 0 .. n/2 of n real values, as FFTW writes them (the imaginary parts
    // of bins 0 and n/2 are zero), without repacking into either layout: for a caller that reads
    // a few bins. Forward packs these very values (bins on FFTW's alignment run the same plan
    // as Forward's own work spectrum). src and bins must not overlap; src is left as it was.
    int ForwardBins(const T* src, std::complex<T>* bins);
    int Backward(T* data);  // n values in place
    int Backward(const T* src, T* dst);

private:
    struct Impl;  // FFTW types stay in the .cpp
    std::unique_ptr<Impl> m_impl;
    int m_status;
};

using RealFft = BasicRealFft<double>;
using RealFftF = BasicRealFft<float>;

// The transform length of an order: 2^order for order 0..30, otherwise 0.
constexpr int FftSizeOfOrder(int order)
{
    return order >= 0 && order <= 30 ? 1 << order : 0;
}
