// platform/dsp/FftwPlans.h — inside the library only: FFTW3 in one precision-neutral shape, and
// the process-wide cache of plans. FFTW's planner is not thread-safe, so every plan is made under
// one lock and kept for the life of the process; plans are executed through FFTW's new-array
// calls, which are thread-safe, so one cached plan serves any number of buffers and threads.
// Plans are made with FFTW_ESTIMATE (quick to make, never touching the arrays). An "aligned"
// plan may run only on arrays whose FftwTraits::AlignmentOf is 0 (as from FFTW's allocator);
// an unaligned one (FFTW_UNALIGNED) runs anywhere, without SIMD loads.
#pragma once
#include <fftw3.h>

#include <complex>

enum class FftwKind {
    RealForward,      // r2c, n reals to n/2+1 complex, out of place
    RealBackward,     // c2r, n/2+1 complex to n reals, out of place (destroys its input)
    ComplexForward,   // c2c, sign -1
    ComplexBackward,  // c2c, sign +1
};

struct FftwPlanKey {
    FftwKind kind;
    int n;
    bool inPlace;  // complex kinds only; real kinds are always out of place
    bool aligned;
};

template <typename T>
struct FftwTraits;

template <>
struct FftwTraits<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static Complex* AsFftw(std::complex<double>* p) { return reinterpret_cast<Complex*>(p); }
    static int AlignmentOf(const void* p)
    {
        return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p)));
    }
    static void ExecuteR2c(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void ExecuteC2r(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void ExecuteDft(Plan p, Complex* in, Complex* out) { fftw_execute_dft(p, in, out); }
};

template <>
struct FftwTraits<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static Complex* AsFftw(std::complex<float>* p) { return reinterpret_cast<Complex*>(p); }
    static int AlignmentOf(const void* p)
    {
        return fftwf_alignment_of(static_cast<float*>(const_cast<void*>(p)));
    }
    static void ExecuteR2c(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void ExecuteC2r(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void ExecuteDft(Plan p, Complex* in, Complex* out) { fftwf_execute_dft(p, in, out); }
};

// The cached plan for key, made on first request; null when FFTW cannot plan it. Thread-safe.
template <typename T>
typename FftwTraits<T>::Plan CachedFftwPlan(const FftwPlanKey& key);

// True when both arrays suit an aligned plan of precision T.
template <typename T>
bool FftwAligned(const void* in, const void* out)
{
    return FftwTraits<T>::AlignmentOf(in) == 0 && FftwTraits<T>::AlignmentOf(out) == 0;
}
