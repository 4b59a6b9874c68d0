// platform/dsp/ComplexFft.cpp — FFTW's c2c through cached plans, chosen per call by direction,
// in-place or not and alignment, and remembered by the object.
#include "ComplexFft.h"

#include "DspStatus.h"
#include "FftwPlans.h"

template <typename T>
struct BasicComplexFft<T>::Impl {
    using Fftw = FftwTraits<T>;
    int n = 0;
    typename Fftw::Plan plans[2][2][2] = {};  // [forward][in place][aligned]

    typename Fftw::Plan Plan(bool forward, bool inPlace, bool aligned)
    {
        auto& slot = plans[forward][inPlace][aligned];
        if (!slot) {
            const FftwKind kind = forward ? FftwKind::ComplexForward : FftwKind::ComplexBackward;
            slot = CachedFftwPlan<T>({kind, n, inPlace, aligned});
        }
        return slot;
    }
};

template <typename T>
BasicComplexFft<T>::BasicComplexFft() : m_status(kDspNotReady)
{
}

template <typename T>
BasicComplexFft<T>::BasicComplexFft(int n) : m_status(kDspNotReady)
{
    Init(n);
}

template <typename T>
BasicComplexFft<T>::~BasicComplexFft() = default;
template <typename T>
BasicComplexFft<T>::BasicComplexFft(BasicComplexFft&&) noexcept = default;
template <typename T>
BasicComplexFft<T>& BasicComplexFft<T>::operator=(BasicComplexFft&&) noexcept = default;

template <typename T>
int BasicComplexFft<T>::Init(int n)
{
    m_impl.reset();
    if (n < 1) return m_status = kDspBadSize;
    auto impl = std::make_unique<Impl>();
    impl->n = n;
    if (!impl->Plan(true, false, true) || !impl->Plan(false, false, true))
        return m_status = kDspNoMemory;
    m_impl = std::move(impl);
    return m_status = kDspOk;
}

template <typename T>
int BasicComplexFft<T>::Status() const
{
    return m_status;
}

template <typename T>
int BasicComplexFft<T>::Size() const
{
    return m_impl ? m_impl->n : 0;
}

template <typename T>
int BasicComplexFft<T>::Forward(std::complex<T>* data)
{
    return Run(true, data, data);
}

template <typename T>
int BasicComplexFft<T>::Forward(const std::complex<T>* src, std::complex<T>* dst)
{
    return Run(true, src, dst);
}

template <typename T>
int BasicComplexFft<T>::Backward(std::complex<T>* data)
{
    return Run(false, data, data);
}

template <typename T>
int BasicComplexFft<T>::Backward(const std::complex<T>* src, std::complex<T>* dst)
{
    return Run(false, src, dst);
}

template <typename T>
int BasicComplexFft<T>::Run(bool forward, const std::complex<T>* src, std::complex<T>* dst)
{
    if (!m_impl) return kDspNotReady;
    if (!src || !dst) return kDspNullPointer;
    const bool inPlace = src == dst;
    auto plan = m_impl->Plan(forward, inPlace, FftwAligned<T>(src, dst));
    if (!plan) return kDspNoMemory;
    // An out-of-place c2c plan leaves its input as it was, so src may stay const.
    auto* in = FftwTraits<T>::AsFftw(const_cast<std::complex<T>*>(src));
    FftwTraits<T>::ExecuteDft(plan, in, FftwTraits<T>::AsFftw(dst));
    return kDspOk;
}

template class BasicComplexFft<double>;
template class BasicComplexFft<float>;
