// dxadapter/ladspa/LadspaFilter.cpp — conversion, runs, delivery and the effect's tail.
#include "LadspaFilter.h"

#include "dxadapter/AutoLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kQuiet = 1.0f / 8388608.0f;  // one 24-bit step
constexpr int kTailSeconds = 10;

// Frames up to the last one holding a sample of one 24-bit step or more (NaN counts as loud).
int LoudFrames(const std::vector<std::vector<float>>& channels, int frames)
{
    int loud = 0;
    for (const std::vector<float>& channel : channels)
        for (int i = frames; i > loud; --i)
            if (!(std::fabs(channel[size_t(i - 1)]) < kQuiet)) {
                loud = i;
                break;
            }
    return loud;
}

// The plug-in's name, as the filter's (LADSPA names are ASCII).
std::u16string FilterName(const CLadspaPlugin& plugin)
{
    const char* name = plugin.Descriptor().Name ? plugin.Descriptor().Name : "";
    return std::u16string(name, name + std::strlen(name));
}

}  // namespace

TLadspaInputPin::TLadspaInputPin(TLadspaFilter* filter)
    : TBaseInputPin(filter, filter->Lock(), u"Input"), m_owner(filter)
{
}

HRESULT TLadspaInputPin::CheckMediaType(IMediaType* type)
{
    const AM_MEDIA_TYPE* t = type ? type->MediaType() : nullptr;
    return t && m_owner->Accepts(*t, nullptr, nullptr) ? S_OK : E_INVALIDARG;
}

HRESULT TLadspaInputPin::SetMediaType(IMediaType* type)
{
    SampleLayout layout;
    unsigned long rate = 0;
    const AM_MEDIA_TYPE* t = type ? type->MediaType() : nullptr;
    if (!t || !m_owner->Accepts(*t, &layout, &rate) || !m_owner->SetLayout(layout, rate))
        return E_INVALIDARG;
    return TBaseInputPin::SetMediaType(type);
}

HRESULT TLadspaInputPin::Receive(IMediaSample* sample)
{
    CAutoLock hold(Lock());
    HRESULT hr = TBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    uint8_t* bytes = nullptr;
    hr = sample->GetPointer(&bytes);
    if (!Succeeded(hr)) return hr;
    return m_owner->ProcessAndDeliver(bytes, sample->GetActualDataLength());
}

HRESULT TLadspaInputPin::EndOfStream()
{
    CAutoLock hold(Lock());
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    m_owner->DeliverTail();
    return m_owner->Out()->DeliverEndOfStream();
}

HRESULT TLadspaInputPin::BeginFlush()
{
    CAutoLock hold(Lock());
    TBaseInputPin::BeginFlush();
    return m_owner->Out()->DeliverBeginFlush();
}

HRESULT TLadspaInputPin::EndFlush()
{
    CAutoLock hold(Lock());
    TBaseInputPin::EndFlush();
    return m_owner->Out()->DeliverEndFlush();
}

TLadspaOutputPin::TLadspaOutputPin(TLadspaFilter* filter)
    : TBaseOutputPin(filter, filter->Lock(), u"Output"), m_owner(filter)
{
}

HRESULT TLadspaOutputPin::CheckMediaType(IMediaType* type)
{
    IMediaType* input = m_owner->In()->CurrentType();
    if (!m_owner->In()->IsConnected() || !type) return E_INVALIDARG;
    return input->IsEqual(type->MediaType()) ? S_OK : E_INVALIDARG;
}

HRESULT TLadspaOutputPin::GetMediaType(int position, IMediaType** type)
{
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    if (!m_owner->In()->IsConnected()) return E_UNEXPECTED;
    *type = CreateMediaTypeHolder(m_owner->In()->CurrentType()->MediaType(), true);
    return S_OK;
}

HRESULT TLadspaOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    const AM_MEDIA_TYPE* t = m_owner->In()->CurrentType()->MediaType();
    const int32_t align = t && t->lSampleSize > 0 ? int32_t(t->lSampleSize) : 4;
    request->cbBuffer = std::max<int32_t>(align, (16384 / align) * align);
    request->cBuffers = std::max<int32_t>(request->cBuffers, 2);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (!Succeeded(hr)) return hr;
    return actual.cbBuffer < align ? E_FAIL : S_OK;
}

TLadspaFilter::TLadspaFilter(IUnknown* outer, std::shared_ptr<CLadspaPlugin> plugin)
    : TBaseFilter(outer, GUID_NULL, FilterName(*plugin), nullptr), m_runner(std::move(plugin))
{
    m_in = new TLadspaInputPin(this);
    m_out = new TLadspaOutputPin(this);
}

TLadspaFilter::~TLadspaFilter()
{
    m_in->Release();
    m_out->Release();
}

TBasePin* TLadspaFilter::GetPin(int index)
{
    return index == 0   ? static_cast<TBasePin*>(m_in)
           : index == 1 ? static_cast<TBasePin*>(m_out)
                        : nullptr;
}

HRESULT TLadspaFilter::Stop()
{
    CAutoLock hold(Lock());
    const HRESULT hr = TBaseFilter::Stop();
    m_runner.Deactivate();
    m_pending.clear();
    m_carry.clear();
    return hr;
}

HRESULT TLadspaFilter::Run(REFERENCE_TIME start)
{
    CAutoLock hold(Lock());
    m_runner.Activate();
    return TBaseFilter::Run(start);
}

bool TLadspaFilter::Accepts(const AM_MEDIA_TYPE& t, SampleLayout* layout, unsigned long* rate)
{
    if (!(t.majortype == MEDIATYPE_Audio) || !(t.formattype == FORMAT_WaveFormatEx) ||
        !t.pbFormat || t.cbFormat < kComWaveFormatBytes - 2)
        return false;
    ComWaveFormat f;
    std::memcpy(&f, t.pbFormat, std::min<size_t>(t.cbFormat, sizeof f));
    SampleLayout l;
    l.bits = f.wBitsPerSample;
    l.isFloat = f.wFormatTag == kComWaveFormatFloat;
    l.channels = f.nChannels;
    if ((f.wFormatTag != kComWaveFormatPcm && !l.isFloat) || !IsSupportedLayout(l) ||
        l.channels > 8 || (m_runner.Plugin().IsStereo() && l.channels != 2) ||
        f.nSamplesPerSec == 0)
        return false;
    if (layout) *layout = l;
    if (rate) *rate = f.nSamplesPerSec;
    return true;
}

bool TLadspaFilter::SetLayout(const SampleLayout& layout, unsigned long rate)
{
    if (!m_runner.Prepare(layout.channels, rate)) return false;
    m_output.assign(size_t(layout.channels), std::vector<float>(CLadspaRunner::kMaxFrames));
    m_layout = layout;
    m_rate = rate;
    return true;
}

HRESULT TLadspaFilter::ProcessAndDeliver(const uint8_t* bytes, int byteCount)
{
    const int align = m_layout.BlockAlign();
    if (!m_runner.IsActive()) m_runner.Activate();
    // A delivery need not end on a frame: the part of a frame left over waits for the next one.
    if (!m_carry.empty()) {
        const int wanted = std::min(byteCount, align - int(m_carry.size()));
        m_carry.insert(m_carry.end(), bytes, bytes + wanted);
        bytes += wanted;
        byteCount -= wanted;
        if (int(m_carry.size()) < align) return S_OK;
        const std::vector<uint8_t> frame = std::exchange(m_carry, {});
        const HRESULT hr = RunFrames(frame.data(), 1);
        if (!Succeeded(hr)) return hr;
    }
    const int frames = byteCount / align;
    m_carry.assign(bytes + size_t(frames) * size_t(align), bytes + byteCount);
    return RunFrames(bytes, frames);
}

HRESULT TLadspaFilter::RunFrames(const uint8_t* bytes, int frames)
{
    const int align = m_layout.BlockAlign();
    while (frames > 0) {
        const int n = std::min(frames, CLadspaRunner::kMaxFrames);
        for (int c = 0; c < m_layout.channels; ++c) ToFloat(m_layout, bytes, n, c, m_runner.In(c));
        m_runner.Run(n);
        for (int c = 0; c < m_layout.channels; ++c)
            std::copy_n(m_runner.Out(c), n, m_output[size_t(c)].begin());
        const HRESULT hr = DeliverFrames(m_output, n);
        if (!Succeeded(hr)) return hr;
        bytes += size_t(n) * size_t(align);
        frames -= n;
    }
    return S_OK;
}

HRESULT TLadspaFilter::DeliverFrames(const std::vector<std::vector<float>>& channels, int frames)
{
    const int align = m_layout.BlockAlign();
    const size_t old = m_pending.size();
    m_pending.resize(old + size_t(frames) * size_t(align));
    for (int c = 0; c < m_layout.channels; ++c)
        FromFloat(m_layout, channels[size_t(c)].data(), frames, c, m_pending.data() + old);
    size_t sent = 0;
    HRESULT result = S_OK;
    while (sent < m_pending.size()) {
        IMediaSample* raw = nullptr;
        HRESULT hr = m_out->GetDeliveryBuffer(&raw, nullptr, nullptr, 0);
        if (!Succeeded(hr)) {
            result = hr;
            break;
        }
        ComPtr<IMediaSample> sample = ComPtr<IMediaSample>::Adopt(raw);
        uint8_t* to = nullptr;
        sample->GetPointer(&to);
        const size_t room = size_t(sample->GetSize()) / size_t(align) * size_t(align);
        const size_t n = std::min(room, m_pending.size() - sent);
        std::memcpy(to, m_pending.data() + sent, n);
        sample->SetActualDataLength(int32_t(n));
        sent += n;
        hr = m_out->Deliver(sample.Get());
        if (!Succeeded(hr)) {
            result = hr;
            break;
        }
    }
    m_pending.clear();
    return result;
}

HRESULT TLadspaFilter::DeliverTail()
{
    if (m_rate == 0 || m_layout.channels < 1) return S_OK;
    if (!m_runner.IsActive()) m_runner.Activate();
    const int channels = m_layout.channels;
    const long limit = long(m_rate) * kTailSeconds;
    constexpr int n = 1024;
    // A block is held back until the next one shows whether the tail goes on, so that the
    // last block loses its quiet end and the tail is as long as the effect's sound.
    auto held = std::vector<std::vector<float>>(size_t(channels), std::vector<float>(n));
    std::vector<std::vector<float>> current = held;
    int heldFrames = 0;
    for (long done = 0; done < limit; done += n) {
        for (int c = 0; c < channels; ++c) {
            std::fill_n(m_runner.In(c), n, 0.f);
        }
        m_runner.Run(n);
        for (int c = 0; c < channels; ++c)
            std::copy_n(m_runner.Out(c), n, current[size_t(c)].begin());
        const bool quiet = LoudFrames(current, n) == 0;
        if (heldFrames > 0) {
            const int frames = quiet ? LoudFrames(held, heldFrames) : heldFrames;
            const HRESULT hr = DeliverFrames(held, frames);
            if (!Succeeded(hr)) return hr;
        }
        if (quiet) return S_OK;
        held.swap(current);
        heldFrames = n;
    }
    return heldFrames > 0 ? DeliverFrames(held, heldFrames) : S_OK;
}
