// dxadapter/BaseOutputPin.h — TBaseOutputPin: an output pin that agrees an allocator with its
// peer's memory input pin (the peer's own first, else the system memory allocator), commits it
// while active, and delivers samples and stream events downstream.
#pragma once
#include "BasePin.h"

class TBaseOutputPin : public TBasePin {
public:
    TBaseOutputPin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name);

    // IPin
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }

    // TBasePin
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT CheckConnect(IPin* peer) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* peer) override;

    // Overridable operations
    virtual HRESULT DecideAllocator(IMemInputPin* peer, IMemAllocator** allocator);
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    virtual HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                      REFERENCE_TIME* stop, uint32_t flags);
    virtual HRESULT Deliver(IMediaSample* sample);
    virtual HRESULT InitAllocator(IMemAllocator** allocator);
    virtual HRESULT DeliverEndOfStream();
    virtual HRESULT DeliverBeginFlush();
    virtual HRESULT DeliverEndFlush();
    virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    IMemAllocator* Allocator() const { return m_allocator.Get(); }

private:
    HRESULT TryAllocator(IMemInputPin* peer, IMemAllocator* allocator,
                         ALLOCATOR_PROPERTIES& request);

    ComPtr<IMemAllocator> m_allocator;
    ComPtr<IMemInputPin> m_peerInput;
};
