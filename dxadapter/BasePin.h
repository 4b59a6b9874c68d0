// dxadapter/BasePin.h — TBasePin, the pin base: connection (agreeing a media type with the
// peer, both ways), disconnection, the pin's identity and type enumeration. The overridable
// operations follow the order derived pins rely on; CheckMediaType is the one every pin gives.
#pragma once
#include "CriticalSectionObject.h"
#include "MediaTypes.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/FilterIntf.h"

#include <string>

class TBaseFilter;

class TBasePin : public CComObjectCount, public IPin {
public:
    // lock nil: a new one. The filter is not counted: it owns the pin.
    TBasePin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name,
             PIN_DIRECTION direction);
    ~TBasePin() override;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IPin
    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(OleChar** id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT QueryInternalConnections(IPin** pins, uint32_t* count) override;
    HRESULT EndOfStream() override { return S_OK; }
    HRESULT BeginFlush() override { return E_NOTIMPL; }
    HRESULT EndFlush() override { return E_NOTIMPL; }
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // Overridable operations
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive();
    virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }
    virtual HRESULT CheckMediaType(IMediaType* type) = 0;
    virtual HRESULT SetMediaType(IMediaType* type);
    virtual HRESULT CheckConnect(IPin* peer);
    virtual HRESULT BreakConnect() { return S_OK; }
    virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
    virtual HRESULT GetMediaType(int position, IMediaType** type);
    virtual HRESULT DisconnectInternal();

    bool IsConnected() const { return bool(m_connected); }
    IPin* Peer() const { return m_connected.Get(); }
    const std::u16string& Name() const { return m_name; }
    PIN_DIRECTION Direction() const { return m_direction; }
    TBaseFilter* Filter() const { return m_filter; }
    ICriticalSection* Lock() const { return m_lock.Get(); }
    IMediaType* CurrentType() const { return m_type.Get(); }

protected:
    bool m_runtimeError = false;
    bool m_canReconnectWhenActive = false;
    bool m_tryMyTypesFirst = false;

private:
    HRESULT RefuseWhenBusy() const;
    HRESULT CheckOffered(const AM_MEDIA_TYPE* type);
    HRESULT AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type);
    HRESULT TryTypesOf(IPin* source, IPin* receivePin, IMediaType* partial);

    TBaseFilter* m_filter;
    ComPtr<ICriticalSection> m_lock;
    std::u16string m_name;
    PIN_DIRECTION m_direction;
    ComPtr<IPin> m_connected;
    ComPtr<IMediaType> m_type;
    REFERENCE_TIME m_segmentStart = 0, m_segmentStop = 0;
    double m_segmentRate = 1.0;
};

// A media type held for the length of a call: a copy of `type`, or nil for nil.
ComPtr<IMediaType> HoldCopy(const AM_MEDIA_TYPE* type);
