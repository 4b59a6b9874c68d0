// platform/dsp/RealFft.cpp — FFTW's r2c/c2r into a work spectrum of n/2+1 bins, repacked to or
// from the caller's layout. FFTW's half-complex output is unscaled both ways, as ours is.
#include "RealFft.h"

#include "AlignedBuffer.h"
#include "DspStatus.h"
#include "FftwPlans.h"

namespace {

template <typename T>
using Bins = std::complex<T>;

// Spectrum (n/2+1 bins) to n values in the chosen order.
template <typename T>
void Pack(const Bins<T>* bins, int n, FftOrder order, T* out)
{
    out[0] = bins[0].real();
    const int pairs = (n - 1) / 2;  // bins with both parts stored
    const int base = order == FftOrder::Perm ? 2 : 1;
    for (int k = 1; k <= pairs; ++k) {
        out[base + 2 * (k - 1)] = bins[k].real();
        out[base + 2 * (k - 1) + 1] = bins[k].imag();
    }
    if (n % 2 == 0 && n >= 2) out[order == FftOrder::Perm ? 1 : n - 1] = bins[n / 2].real();
}

// n values in the chosen order back to n/2+1 bins; the parts the layout omits are zero.
template <typename T>
void Unpack(const T* in, int n, FftOrder order, Bins<T>* bins)
{
    bins[0] = {in[0], T(0)};
    const int pairs = (n - 1) / 2;
    const int base = order == FftOrder::Perm ? 2 : 1;
    for (int k = 1; k <= pairs; ++k) bins[k] = {in[base + 2 * (k - 1)], in[base + 2 * (k - 1) + 1]};
    if (n % 2 == 0 && n >= 2) bins[n / 2] = {in[order == FftOrder::Perm ? 1 : n - 1], T(0)};
}

bool ValidSize(int n, FftOrder order)
{
    return order == FftOrder::Perm ? n >= 2 && n % 2 == 0 : n >= 1;
}

}  // namespace

template <typename T>
struct BasicRealFft<T>::Impl {
    using Fftw = FftwTraits<T>;
    int n = 0;
    FftOrder order = FftOrder::Fftpack;
    AlignedArray<Bins<T>> spectrum;        // n/2+1 bins, FFTW-aligned
    typename Fftw::Plan forward[2] = {};   // [aligned]
    typename Fftw::Plan backward[2] = {};  // [aligned]

    typename Fftw::Plan Plan(FftwKind kind, bool aligned)
    {
        auto& slot = (kind == FftwKind::RealForward ? forward : backward)[aligned ? 1 : 0];
        if (!slot) slot = CachedFftwPlan<T>({kind, n, false, aligned});
        return slot;
    }
};

template <typename T>
BasicRealFft<T>::BasicRealFft() : m_status(kDspNotReady)
{
}

template <typename T>
BasicRealFft<T>::BasicRealFft(int n, Order order) : m_status(kDspNotReady)
{
    Init(n, order);
}

template <typename T>
BasicRealFft<T>::~BasicRealFft() = default;
template <typename T>
BasicRealFft<T>::BasicRealFft(BasicRealFft&&) noexcept = default;
template <typename T>
BasicRealFft<T>& BasicRealFft<T>::operator=(BasicRealFft&&) noexcept = default;

template <typename T>
int BasicRealFft<T>::Init(int n, Order order)
{
    m_impl.reset();
    m_status = kDspBadSize;
    if (!ValidSize(n, order)) return m_status;
    auto impl = std::make_unique<Impl>();
    impl->n = n;
    impl->order = order;
    impl->spectrum.reset(
        static_cast<Bins<T>*>(static_cast<void*>(AllocBytes((n / 2 + 1LL) * sizeof(Bins<T>)))));
    m_status = kDspNoMemory;
    if (!impl->spectrum || !impl->Plan(FftwKind::RealForward, true) ||
        !impl->Plan(FftwKind::RealBackward, true))
        return m_status;
    m_impl = std::move(impl);
    return m_status = kDspOk;
}

template <typename T>
int BasicRealFft<T>::Status() const
{
    return m_status;
}

template <typename T>
int BasicRealFft<T>::Size() const
{
    return m_impl ? m_impl->n : 0;
}

template <typename T>
FftOrder BasicRealFft<T>::GetOrder() const
{
    return m_impl ? m_impl->order : FftOrder::Fftpack;
}

template <typename T>
int BasicRealFft<T>::Forward(T* data)
{
    return Forward(data, data);
}

template <typename T>
int BasicRealFft<T>::Forward(const T* src, T* dst)
{
    if (!m_impl) return kDspNotReady;
    if (!dst) return kDspNullPointer;
    // The work spectrum is FFTW-aligned: the plan follows src alone.
    const int status = ForwardBins(src, m_impl->spectrum.get());
    if (status == kDspOk) Pack(m_impl->spectrum.get(), m_impl->n, m_impl->order, dst);
    return status;
}

template <typename T>
int BasicRealFft<T>::ForwardBins(const T* src, std::complex<T>* bins)
{
    if (!m_impl) return kDspNotReady;
    if (!src || !bins) return kDspNullPointer;
    auto plan = m_impl->Plan(FftwKind::RealForward, FftwAligned<T>(src, bins));
    if (!plan) return kDspNoMemory;
    // An out-of-place r2c plan leaves its input as it was, so src may stay const.
    FftwTraits<T>::ExecuteR2c(plan, const_cast<T*>(src), FftwTraits<T>::AsFftw(bins));
    return kDspOk;
}

template <typename T>
int BasicRealFft<T>::Backward(T* data)
{
    return Backward(data, data);
}

template <typename T>
int BasicRealFft<T>::Backward(const T* src, T* dst)
{
    if (!m_impl) return kDspNotReady;
    if (!src || !dst) return kDspNullPointer;
    auto plan = m_impl->Plan(FftwKind::RealBackward, FftwAligned<T>(dst, dst));
    if (!plan) return kDspNoMemory;
    Bins<T>* bins = m_impl->spectrum.get();
    Unpack(src, m_impl->n, m_impl->order, bins);
    FftwTraits<T>::ExecuteC2r(plan, FftwTraits<T>::AsFftw(bins), dst);
    return kDspOk;
}

template class BasicRealFft<double>;
template class BasicRealFft<float>;
