// dxadapter/BaseInputPin.cpp — receiving samples.
#include "BaseInputPin.h"

#include "BaseFilter.h"
#include "platform/com/MemAllocator.h"

TBaseInputPin::TBaseInputPin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name)
    : TBasePin(filter, lock, std::move(name), PINDIR_INPUT)
{
}

HRESULT TBaseInputPin::QueryInterface(const IID& iid, void** object)
{
    return QueryInterfaceOf<TBaseInputPin, IPin, IMemInputPin>(this, iid, object);
}

HRESULT TBaseInputPin::BeginFlush()
{
    m_flushing = true;
    return S_OK;
}

HRESULT TBaseInputPin::EndFlush()
{
    // Ending a flush also clears the error left by a refused type, so Receive can take samples
    // again.
    m_flushing = false;
    m_runtimeError = false;
    return S_OK;
}

HRESULT TBaseInputPin::Inactive()
{
    // Cleared before the allocator check, so the error goes even when the pin has no allocator and
    // the call fails.
    m_runtimeError = false;
    if (!m_allocator) return VFW_E_NO_ALLOCATOR;
    m_flushing = false;
    // Decommitting makes a GetBuffer call that is waiting on this allocator return with a failure,
    // which lets the upstream thread come out of its wait.
    return m_allocator->Decommit();
}

HRESULT TBaseInputPin::BreakConnect()
{
    if (m_allocator) {
        // The result is ignored: the connection is being given up, so the reference is dropped in
        // either case.
        m_allocator->Decommit();
        m_allocator.Reset();
    }
    return S_OK;
}

HRESULT TBaseInputPin::GetAllocator(IMemAllocator** allocator)
{
    if (!allocator) return E_POINTER;
    // Made on the first request and kept, so later requests get the same object until
    // NotifyAllocator or BreakConnect replaces or drops it.
    if (!m_allocator) m_allocator = ComPtr<IMemAllocator>::Adopt(CreateMemAllocator());
    *allocator = ComPtr<IMemAllocator>(m_allocator).Detach();
    return *allocator ? S_OK : E_OUTOFMEMORY;
}

HRESULT TBaseInputPin::NotifyAllocator(IMemAllocator* allocator, ComBool readOnly)
{
    // The upstream pin has the last word: its choice replaces an allocator that GetAllocator may
    // have created here.
    m_allocator = ComPtr<IMemAllocator>::Share(allocator);
    m_readOnly = FromComBool(readOnly);
    return S_OK;
}

// The order sets which answer wins: stopped comes before flushing, and flushing before an earlier
// run-time error.
HRESULT TBaseInputPin::CheckStreaming()
{
    if (Filter()->IsStopped()) return VFW_E_WRONG_STATE;
    if (m_flushing) return S_FALSE;
    if (m_runtimeError) return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

void TBaseInputPin::GatherProperties(IMediaSample* sample)
{
    ComPtr<IMediaSample2> two;
    sample->QueryInterface(IMediaSample2::kIid, reinterpret_cast<void**>(two.Receive()));
    // A sample with the newer interface fills the whole structure in one call. The code below is
    // the fallback that rebuilds it from single queries.
    if (two && Succeeded(two->GetProperties(sizeof m_sampleProps,
                                            reinterpret_cast<uint8_t*>(&m_sampleProps))))
        return;
    // A fresh structure is used so that no flag or time from the previous sample survives into
    // this one.
    AM_SAMPLE2_PROPERTIES p;
    p.cbData = sizeof p;
    if (sample->IsDiscontinuity() == S_OK) p.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
    if (sample->IsPreroll() == S_OK) p.dwSampleFlags |= AM_SAMPLE_PREROLL;
    if (sample->IsSyncPoint() == S_OK) p.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
    if (Succeeded(sample->GetTime(&p.tStart, &p.tStop)))
        p.dwSampleFlags |= AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID;
    AM_MEDIA_TYPE* changed = nullptr;
    if (sample->GetMediaType(&changed) == S_OK) p.dwSampleFlags |= AM_SAMPLE_TYPECHANGED;
    // GetMediaType hands out a copy that the caller must free. Only the flag is kept, which is why
    // Receive asks the sample for the type again.
    DeleteMediaType(changed);
    sample->GetPointer(&p.pbBuffer);
    p.lActual = sample->GetActualDataLength();
    p.cbBuffer = sample->GetSize();
    m_sampleProps = p;
}

HRESULT TBaseInputPin::Receive(IMediaSample* sample)
{
    if (!sample) return E_POINTER;
    const HRESULT streaming = CheckStreaming();
    if (!Succeeded(streaming)) return streaming;
    GatherProperties(sample);
    if (!(m_sampleProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED)) return S_OK;
    AM_MEDIA_TYPE* type = nullptr;
    sample->GetMediaType(&type);
    ComPtr<IMediaType> held = ComPtr<IMediaType>::Adopt(CreateMediaTypeHolder(type, false));
    // Only S_OK accepts the new type; S_FALSE is a refusal too.
    if (CheckMediaType(held.Get()) == S_OK) return S_OK;
    // From here CheckStreaming answers VFW_E_RUNTIME_ERROR to later samples, until EndFlush or
    // Inactive clears the flag.
    m_runtimeError = true;
    EndOfStream();
    Filter()->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
    return VFW_E_INVALIDMEDIATYPE;
}

HRESULT TBaseInputPin::ReceiveMultiple(IMediaSample** samples, int32_t count, int32_t* processed)
{
    if (!samples || !processed) return E_POINTER;
    *processed = 0;
    HRESULT hr = S_OK;
    while (*processed < count) {
        hr = Receive(samples[*processed]);
        // Stops at S_FALSE as well as at failures, and the sample that stopped it is not counted:
        // if the second of three is refused, processed is 1. A count of zero gives S_OK.
        if (hr != S_OK) break;
        ++*processed;
    }
    return hr;
}

HRESULT TBaseInputPin::ReceiveCanBlock()
{
    int outputs = 0;
    for (int i = 0; i < Filter()->GetPinCount(); ++i) {
        TBasePin* pin = Filter()->GetPin(i);
        if (!pin || pin->Direction() != PINDIR_OUTPUT || !pin->IsConnected()) continue;
        ++outputs;
        ComPtr<IMemInputPin> peer;
        pin->Peer()->QueryInterface(IMemInputPin::kIid, reinterpret_cast<void**>(peer.Receive()));
        // S_OK means "may block". One connected output whose peer might block, or has no memory
        // input interface to ask, decides the answer.
        if (!peer || peer->ReceiveCanBlock() != S_FALSE) return S_OK;
    }
    // S_FALSE needs at least one connected output, all of them non-blocking; with none there is no
    // evidence, so the cautious S_OK is given.
    return outputs > 0 ? S_FALSE : S_OK;
}
