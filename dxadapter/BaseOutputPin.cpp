// dxadapter/BaseOutputPin.cpp — allocator negotiation and delivery.
#include "BaseOutputPin.h"

#include "platform/com/MemAllocator.h"

TBaseOutputPin::TBaseOutputPin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name)
    : TBasePin(filter, lock, std::move(name), PINDIR_OUTPUT)
{
}

HRESULT TBaseOutputPin::Active()
{
    // The allocator is agreed in CompleteConnect, so a pin that never finished connecting cannot
    // be activated. Until the commit, GetBuffer on it fails.
    if (!m_allocator) return VFW_E_NO_ALLOCATOR;
    return m_allocator->Commit();
}

HRESULT TBaseOutputPin::Inactive()
{
    TBasePin::Inactive();
    if (!m_allocator) return VFW_E_NO_ALLOCATOR;
    return m_allocator->Decommit();
}

HRESULT TBaseOutputPin::CheckConnect(IPin* peer)
{
    const HRESULT hr = TBasePin::CheckConnect(peer);
    if (!Succeeded(hr)) return hr;
    // The peer's memory input found here is kept for CompleteConnect and Deliver, so this check
    // must run before either. BreakConnect drops it if the attempt fails later.
    m_peerInput.Reset();
    peer->QueryInterface(IMemInputPin::kIid, reinterpret_cast<void**>(m_peerInput.Receive()));
    return m_peerInput ? S_OK : E_NOINTERFACE;
}

HRESULT TBaseOutputPin::BreakConnect()
{
    if (m_allocator) {
        const HRESULT hr = m_allocator->Decommit();
        // Leaving early keeps both the allocator and the peer's interface, and DisconnectInternal
        // then keeps the pin connected, so a disconnect can be tried again.
        if (!Succeeded(hr)) return hr;
        m_allocator.Reset();
    }
    m_peerInput.Reset();
    return S_OK;
}

HRESULT TBaseOutputPin::CompleteConnect(IPin*)
{
    m_allocator.Reset();
    return DecideAllocator(m_peerInput.Get(), m_allocator.Receive());
}

HRESULT TBaseOutputPin::TryAllocator(IMemInputPin* peer, IMemAllocator* allocator,
                                     ALLOCATOR_PROPERTIES& request)
{
    // The buffers are sized before the peer is told, so it only hears of an allocator whose
    // properties were accepted.
    HRESULT hr = DecideBufferSize(allocator, &request);
    if (Succeeded(hr)) hr = peer->NotifyAllocator(allocator, kComFalse);
    return hr;
}

HRESULT TBaseOutputPin::DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator)
{
    if (!peer) return E_POINTER;
    *allocator = nullptr;
    ALLOCATOR_PROPERTIES request;
    peer->GetAllocatorRequirements(&request);  // its answer does not matter
    // Requirements left at zero would ask for an impossible alignment; 1 means no constraint.
    if (request.cbAlign == 0) request.cbAlign = 1;
    HRESULT hr = peer->GetAllocator(allocator);
    if (Succeeded(hr) && *allocator) {
        // The request is passed by reference, so what DecideBufferSize writes here is still in it
        // when the second allocator is tried.
        hr = TryAllocator(peer, *allocator, request);
        if (Succeeded(hr)) return S_OK;
    }
    // The peer's allocator was refused, or came back along with a failure. Its reference must be
    // released before the pointer is reused.
    if (*allocator) {
        (*allocator)->Release();
        *allocator = nullptr;
    }
    hr = InitAllocator(allocator);
    if (!Succeeded(hr)) return hr;
    hr = TryAllocator(peer, *allocator, request);
    if (Succeeded(hr)) return S_OK;
    (*allocator)->Release();
    *allocator = nullptr;
    return hr;
}

HRESULT TBaseOutputPin::InitAllocator(IMemAllocator** allocator)
{
    *allocator = CreateMemAllocator();
    return *allocator ? S_OK : E_UNEXPECTED;
}

HRESULT TBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                          REFERENCE_TIME* stop, uint32_t flags)
{
    // Without a finished connection there is nothing to draw from. Otherwise the allocator may
    // make the caller wait until a buffer is free.
    if (!m_allocator) return E_NOINTERFACE;
    return m_allocator->GetBuffer(sample, start, stop, flags);
}

HRESULT TBaseOutputPin::Deliver(IMediaSample* sample)
{
    if (!m_peerInput) return VFW_E_NOT_CONNECTED;
    // The peer's own answer goes back to the caller, including S_FALSE, by which it declines
    // further samples.
    return m_peerInput->Receive(sample);
}

HRESULT TBaseOutputPin::DeliverEndOfStream()
{
    // Stream events travel through the peer's IPin, not through the memory input interface that
    // carries the samples.
    IPin* peer = Peer();
    return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT TBaseOutputPin::DeliverBeginFlush()
{
    IPin* peer = Peer();
    return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT TBaseOutputPin::DeliverEndFlush()
{
    IPin* peer = Peer();
    return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT TBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    IPin* peer = Peer();
    return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}
