// platform/dsp/FftwPlans.cpp — makes FFTW plans under one process-wide lock and keeps them.
// Planning arrays come from FFTW's allocator, so an aligned plan assumes just the alignment
// that FftwTraits::AlignmentOf reports as 0.
#include "FftwPlans.h"

#include "AlignedBuffer.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {

// One lock for both precisions: the float and double planners may share state.
std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

auto Ordered(const FftwPlanKey& key)
{
    return std::make_tuple(static_cast<int>(key.kind), key.n, key.inPlace, key.aligned);
}

unsigned PlanFlags(const FftwPlanKey& key)
{
    return FFTW_ESTIMATE | (key.aligned ? 0u : FFTW_UNALIGNED);
}

// Plans one key of precision T on scratch arrays; R2c, C2r and Dft are FFTW's planners.
template <typename T, typename Complex, typename Plan, typename R2c, typename C2r, typename Dft>
Plan MakePlan(const FftwPlanKey& key, R2c r2c, C2r c2r, Dft dft)
{
    const long long complexCount = key.n + 2LL;  // covers n/2+1 and n
    AlignedArray<std::uint8_t> a(AllocBytes(complexCount * sizeof(Complex)));
    AlignedArray<std::uint8_t> b(AllocBytes(complexCount * sizeof(Complex)));
    if (!a || !b) return nullptr;
    auto* real = reinterpret_cast<T*>(a.get());
    auto* in = reinterpret_cast<Complex*>(a.get());
    auto* out = key.inPlace ? in : reinterpret_cast<Complex*>(b.get());
    const unsigned flags = PlanFlags(key);
    switch (key.kind) {
        case FftwKind::RealForward:
            return r2c(key.n, real, reinterpret_cast<Complex*>(b.get()), flags);
        case FftwKind::RealBackward:
            return c2r(key.n, reinterpret_cast<Complex*>(b.get()), real, flags);
        case FftwKind::ComplexForward:
            return dft(key.n, in, out, FFTW_FORWARD, flags);
        case FftwKind::ComplexBackward:
            return dft(key.n, in, out, FFTW_BACKWARD, flags);
    }
    return nullptr;
}

fftw_plan MakeFftwPlan(const FftwPlanKey& key, double*)
{
    return MakePlan<double, fftw_complex, fftw_plan>(key, fftw_plan_dft_r2c_1d,
                                                     fftw_plan_dft_c2r_1d, fftw_plan_dft_1d);
}

fftwf_plan MakeFftwPlan(const FftwPlanKey& key, float*)
{
    return MakePlan<float, fftwf_complex, fftwf_plan>(key, fftwf_plan_dft_r2c_1d,
                                                      fftwf_plan_dft_c2r_1d, fftwf_plan_dft_1d);
}

}  // namespace

template <typename T>
typename FftwTraits<T>::Plan CachedFftwPlan(const FftwPlanKey& key)
{
    using Plan = typename FftwTraits<T>::Plan;
    // Never destroyed, so a plan stays valid even for objects that outlive static destruction.
    static auto& cache = *new std::map<decltype(Ordered(key)), Plan>;  // guarded by PlannerLock
    if (key.n < 1) return nullptr;
    std::lock_guard<std::mutex> guard(PlannerLock());
    const auto found = cache.find(Ordered(key));
    if (found != cache.end()) return found->second;
    Plan plan = MakeFftwPlan(key, static_cast<T*>(nullptr));
    if (plan) cache.emplace(Ordered(key), plan);
    return plan;
}

template fftw_plan CachedFftwPlan<double>(const FftwPlanKey&);
template fftwf_plan CachedFftwPlan<float>(const FftwPlanKey&);
