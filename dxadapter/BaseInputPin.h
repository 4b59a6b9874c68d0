// dxadapter/BaseInputPin.h — TBaseInputPin: an input pin that takes samples through its memory
// input interface. It checks that the filter streams (not stopped, not flushing, no run-time
// error), gathers each sample's properties and judges a changed type; a refused type ends the
// stream with an error until the pin is flushed or made inactive.
#pragma once
#include "BasePin.h"

class TBaseInputPin : public TBasePin, public IMemInputPin {
public:
    TBaseInputPin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IPin
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    // TBasePin
    HRESULT Inactive() override;
    HRESULT BreakConnect() override;

    // IMemInputPin
    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, ComBool readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveMultiple(IMediaSample** samples, int32_t count, int32_t* processed) override;
    HRESULT ReceiveCanBlock() override;

    virtual HRESULT CheckStreaming();

    bool IsFlushing() const { return m_flushing; }
    const AM_SAMPLE2_PROPERTIES& SampleProperties() const { return m_sampleProps; }

private:
    void GatherProperties(IMediaSample* sample);

    ComPtr<IMemAllocator> m_allocator;
    bool m_readOnly = false;
    bool m_flushing = false;
    AM_SAMPLE2_PROPERTIES m_sampleProps;
};
