// Real-FFT adapters against FFTW3 called directly: one forward and one backward transform per
// iteration, sizes 512 to 65,536. The direct runs use the same planner flags (FFTW_ESTIMATE) and
// out-of-place r2c/c2r on FFTW-aligned arrays, so the difference is the adapters' repacking and
// plan look-up. Each adapter case also reports ratio_vs_fftw: its time over the direct time,
// both measured back to back over the same number of round trips.
#include "platform/dsp/AlignedBuffer.h"
#include "platform/dsp/RealFft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>

namespace {

// FFTW called directly in precision T: plans once, then runs r2c then c2r.
template <typename T>
class DirectFftw;

template <>
class DirectFftw<float> {
public:
    explicit DirectFftw(int n)
        : m_real(AllocFloats(n)),
          m_bins(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1))))
    {
        m_forward = fftwf_plan_dft_r2c_1d(n, m_real.get(), m_bins, FFTW_ESTIMATE);
        m_backward = fftwf_plan_dft_c2r_1d(n, m_bins, m_real.get(), FFTW_ESTIMATE);
    }
    ~DirectFftw()
    {
        fftwf_destroy_plan(m_forward);
        fftwf_destroy_plan(m_backward);
        fftwf_free(m_bins);
    }
    float* Data() { return m_real.get(); }
    void RoundTrip()
    {
        fftwf_execute(m_forward);
        fftwf_execute(m_backward);
    }

private:
    AlignedArray<float> m_real;
    fftwf_complex* m_bins;
    fftwf_plan m_forward, m_backward;
};

template <>
class DirectFftw<double> {
public:
    explicit DirectFftw(int n)
        : m_real(AllocDoubles(n)),
          m_bins(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1))))
    {
        m_forward = fftw_plan_dft_r2c_1d(n, m_real.get(), m_bins, FFTW_ESTIMATE);
        m_backward = fftw_plan_dft_c2r_1d(n, m_bins, m_real.get(), FFTW_ESTIMATE);
    }
    ~DirectFftw()
    {
        fftw_destroy_plan(m_forward);
        fftw_destroy_plan(m_backward);
        fftw_free(m_bins);
    }
    double* Data() { return m_real.get(); }
    void RoundTrip()
    {
        fftw_execute(m_forward);
        fftw_execute(m_backward);
    }

private:
    AlignedArray<double> m_real;
    fftw_complex* m_bins;
    fftw_plan m_forward, m_backward;
};

// The adapter in precision T and one layout, in place on an FFTW-aligned array.
template <typename T>
class Adapter {
public:
    Adapter(int n, FftOrder order)
        : m_fft(n, order), m_data(static_cast<T*>(static_cast<void*>(AllocBytes(n * sizeof(T)))))
    {
    }
    T* Data() { return m_data.get(); }
    void RoundTrip()
    {
        m_fft.Forward(m_data.get());
        m_fft.Backward(m_data.get());
    }

private:
    BasicRealFft<T> m_fft;
    AlignedArray<T> m_data;
};

template <typename T>
void FillSignal(T* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = static_cast<T>(std::sin(0.01 * i) + 0.25 * std::cos(0.37 * i));
}

template <typename Runner>
double SecondsFor(Runner& runner, benchmark::IterationCount count)
{
    const auto start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < count; ++i) {
        runner.RoundTrip();
        benchmark::DoNotOptimize(runner.Data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Runner>
void Measure(benchmark::State& state, Runner& runner)
{
    const int n = static_cast<int>(state.range(0));
    FillSignal(runner.Data(), n);
    for (auto _ : state) {
        runner.RoundTrip();
        benchmark::DoNotOptimize(runner.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <typename T>
void AdapterRoundTrip(benchmark::State& state, FftOrder order)
{
    const int n = static_cast<int>(state.range(0));
    Adapter<T> adapter(n, order);
    Measure(state, adapter);
    // Back-to-back batches of the same length give the ratio without run-to-run drift.
    DirectFftw<T> direct(n);
    FillSignal(direct.Data(), n);
    const double adapterSeconds = SecondsFor(adapter, state.iterations());
    const double directSeconds = SecondsFor(direct, state.iterations());
    state.counters["ratio_vs_fftw"] = directSeconds > 0 ? adapterSeconds / directSeconds : 0.0;
}

template <typename T>
void DirectRoundTrip(benchmark::State& state)
{
    DirectFftw<T> direct(static_cast<int>(state.range(0)));
    Measure(state, direct);
}

void BM_PackedFloatAdapter(benchmark::State& state)
{
    AdapterRoundTrip<float>(state, FftOrder::Perm);
}

void BM_FloatFftwDirect(benchmark::State& state)
{
    DirectRoundTrip<float>(state);
}

void BM_FftpackDoubleAdapter(benchmark::State& state)
{
    AdapterRoundTrip<double>(state, FftOrder::Fftpack);
}

void BM_DoubleFftwDirect(benchmark::State& state)
{
    DirectRoundTrip<double>(state);
}

}  // namespace

BENCHMARK(BM_PackedFloatAdapter)->RangeMultiplier(2)->Range(512, 65536);
BENCHMARK(BM_FloatFftwDirect)->RangeMultiplier(2)->Range(512, 65536);
BENCHMARK(BM_FftpackDoubleAdapter)->RangeMultiplier(2)->Range(512, 65536);
BENCHMARK(BM_DoubleFftwDirect)->RangeMultiplier(2)->Range(512, 65536);

BENCHMARK_MAIN();
