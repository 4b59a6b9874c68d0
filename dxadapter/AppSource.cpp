// dxadapter/AppSource.cpp — the app source's buffer sizing and delivery.
#include "AppSource.h"

#include "AutoLock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// 10,000,000 x count / bytes per second, rounded half away from zero, as MulDiv does.
REFERENCE_TIME Duration(int32_t count, int32_t avgBytesPerSec)
{
    if (avgBytesPerSec == 0) return 0;
    const int64_t numerator = int64_t(10'000'000) * count;
    // Adding half the divisor before the truncating division rounds to the nearest unit: 4096
    // bytes at 176400 bytes per second come to 232199.5 and a bit, and the result is 232200.
    const int64_t half = std::abs(int64_t(avgBytesPerSec)) / 2;
    return (numerator >= 0 ? numerator + half : numerator - half) / avgBytesPerSec;
}

}  // namespace

TAppSourcePin::TAppSourcePin(TAppSource* filter, ICriticalSection* lock)
    : TBaseOutputPin(filter, lock, u"Source Output Pin"), m_source(filter)
{
}

HRESULT TAppSourcePin::Active()
{
    // The filter calls this only when it leaves the stopped state, so stamps restart at zero after
    // a stop but carry on when a paused filter runs again.
    m_streamTime = 0;
    return TBaseOutputPin::Active();
}

HRESULT TAppSourcePin::Inactive()
{
    return TBaseOutputPin::Inactive();
}

HRESULT TAppSourcePin::CheckMediaType(IMediaType* type)
{
    CAutoLock hold(Lock());
    return CheckMediaTypeAgainstParams(type, m_source->Format());
}

HRESULT TAppSourcePin::GetMediaType(int position, IMediaType** type)
{
    CAutoLock hold(Lock());
    if (position != 0 && position != 1) return VFW_S_NO_MORE_ITEMS;
    return MediaTypeFromParams(position == 1, m_source->Format(), type);
}

HRESULT TAppSourcePin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    CAutoLock hold(Lock());
    IStreamingParams* format = m_source->Format();
    if (!format) return E_UNEXPECTED;
    const int32_t size = format->GetBufferSize();
    request->cbBuffer = size;
    // Whole buffers per second of one-byte mono; a size of zero or less, or one above the sample
    // rate, gives 0 and ends as a single buffer below.
    const uint32_t perBuffer = size > 0 ? uint32_t(format->GetSamplesPerSec()) / uint32_t(size) : 0;
    int32_t count = format->GetChannels() * int32_t(perBuffer) * (format->GetBitsPerSample() / 8);
    // Halving leaves about half a second of audio: 44100 Hz, 2 channels, 16 bits and 4096-byte
    // buffers give 10, then 2 * 10 * 2 = 40, then 20 buffers.
    count /= 2;
    request->cBuffers = count < 1 ? 1 : count;
    request->cbPrefix = 0;
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (!Succeeded(hr)) return hr;
    // An allocator may succeed yet grant other values than asked, so the size it really set
    // decides. More is fine, less fails the connection attempt.
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT TAppSourcePin::DeliverBuffer()
{
    CAutoLock hold(Lock());
    IMediaSample* raw = nullptr;
    HRESULT hr = GetDeliveryBuffer(&raw, nullptr, nullptr, 0);
    if (!Succeeded(hr)) return hr;
    ComPtr<IMediaSample> sample = ComPtr<IMediaSample>::Adopt(raw);
    uint8_t* buffer = nullptr;
    sample->GetPointer(&buffer);
    const int32_t size = sample->GetSize();
    int32_t count = m_source->Fill(buffer, size);
    if (count < 0) {  // no callback: silence
        // Silence counts as a full buffer, so the stream time keeps advancing and the stream does
        // not end for want of a callback.
        std::memset(buffer, 0, size_t(size));
        count = size;
    }
    sample->SetActualDataLength(count);
    REFERENCE_TIME start = m_streamTime;
    IStreamingParams* format = m_source->Format();
    m_streamTime += Duration(count, format ? format->GetAvgBytesPerSec() : 0);
    REFERENCE_TIME stop = m_streamTime;
    sample->SetTime(&start, &stop);
    // An empty fill ends the stream: the sample is not delivered, and its reference is dropped on
    // return.
    if (count < 1) {
        DeliverEndOfStream();
        return S_FALSE;
    }
    return Deliver(sample.Get());
}

TAppSource::TAppSource(IUnknown* outer)
    : TBaseFilter(outer, GUID_NULL, u"App Source Filter", nullptr)
{
    // The base constructor has already made the lock, so filter and pin share one.
    m_pin = new TAppSourcePin(this, Lock());
}

TAppSource::~TAppSource()
{
    m_pin->Release();
}

TBasePin* TAppSource::GetPin(int index)
{
    return index == 0 ? m_pin : nullptr;
}

void TAppSource::SetFormat(IStreamingParams* format)
{
    CAutoLock hold(Lock());
    m_format = ComPtr<IStreamingParams>::Share(format);
}

void TAppSource::SetCallback(AppFillFunction fill, void* engine)
{
    CAutoLock hold(Lock());
    m_fill = fill;
    m_engine = engine;
}

int32_t TAppSource::Fill(void* buffer, int32_t bytes)
{
    if (!m_fill) return -1;
    const int32_t count = m_fill(m_engine, buffer, bytes);
    // Negative answers become 0, which ends the stream, because -1 is kept for "no callback". For
    // a 4096-byte buffer, -5 gives 0 and 5000 gives 4096.
    return count < 0 ? 0 : std::min(count, bytes);
}

HRESULT TAppSourceFilter::QueryOwnInterface(const IID& iid, void** object)
{
    return QueryFacadeFilter(&m_inner, iid, object);
}
