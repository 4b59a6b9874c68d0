// dxadapter/BasePin.cpp — connecting and disconnecting pins.
#include "BasePin.h"

#include "AutoLock.h"
#include "BaseFilter.h"
#include "PinEnumerators.h"
#include "platform/com/TaskMemory.h"

#include <cstring>

namespace {

// Refusals of a media type check all read as "type not accepted".
HRESULT AsTypeRefusal(HRESULT hr)
{
    // S_FALSE is a success code, so it has to be turned into a failure here; AttemptConnection
    // tests with Succeeded and would otherwise take it as acceptance. Other failures, such as
    // E_OUTOFMEMORY, pass through unchanged.
    if (hr == S_OK) return S_OK;
    if (Succeeded(hr) || hr == E_FAIL || hr == E_INVALIDARG) return VFW_E_TYPE_NOT_ACCEPTED;
    return hr;
}

}  // namespace

ComPtr<IMediaType> HoldCopy(const AM_MEDIA_TYPE* type)
{
    // No type gives an empty pointer, which Connect reads as "no preference".
    if (!type) return {};
    return ComPtr<IMediaType>::Adopt(CreateMediaTypeHolder(const_cast<AM_MEDIA_TYPE*>(type), true));
}

TBasePin::TBasePin(TBaseFilter* filter, ICriticalSection* lock, std::u16string name,
                   PIN_DIRECTION direction)
    : m_filter(filter), m_name(std::move(name)), m_direction(direction)
{
    m_lock = lock ? ComPtr<ICriticalSection>::Share(lock)
                  : ComPtr<ICriticalSection>::Adopt(TICriticalSection::Create());
    // The holder exists from the start, so SetMediaType and ConnectionMediaType can use m_type
    // without a null check.
    AM_MEDIA_TYPE* empty = CreateMediaType(nullptr);
    m_type = ComPtr<IMediaType>::Adopt(CreateMediaTypeHolder(empty, false));
}

TBasePin::~TBasePin() = default;

HRESULT TBasePin::QueryInterface(const IID& iid, void** object)
{
    return QueryInterfaceOf<TBasePin, IPin>(this, iid, object);
}

HRESULT TBasePin::RefuseWhenBusy() const
{
    // An existing connection is reported first, even when the filter is also running. Connecting
    // while not stopped needs m_canReconnectWhenActive.
    if (m_connected) return VFW_E_ALREADY_CONNECTED;
    if (!m_filter->IsStopped() && !m_canReconnectWhenActive) return VFW_E_NOT_STOPPED;
    return S_OK;
}

HRESULT TBasePin::CheckOffered(const AM_MEDIA_TYPE* type)
{
    ComPtr<IMediaType> held = HoldCopy(type);
    return AsTypeRefusal(CheckMediaType(held.Get()));
}

HRESULT TBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type)
{
    if (!receivePin) return E_POINTER;
    CAutoLock hold(Lock());
    if (const HRESULT busy = RefuseWhenBusy(); busy != S_OK) return busy;
    ComPtr<IMediaType> given = HoldCopy(type);
    // A complete type gets a single attempt with no fallback, and the caller sees its exact error.
    // A missing or partial type leads to the search below, where every failure reads as
    // VFW_E_NO_ACCEPTABLE_TYPES.
    if (given && !given->IsPartiallySpecified()) {
        const HRESULT hr = AttemptConnection(receivePin, type);
        return hr;
    }
    // Only the source of the candidate types changes between the two rounds; the connection is
    // made from this pin to receivePin in both.
    IPin* first = m_tryMyTypesFirst ? static_cast<IPin*>(this) : receivePin;
    IPin* second = m_tryMyTypesFirst ? receivePin : static_cast<IPin*>(this);
    if (TryTypesOf(first, receivePin, given.Get()) == S_OK) return S_OK;
    if (TryTypesOf(second, receivePin, given.Get()) == S_OK) return S_OK;
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT TBasePin::TryTypesOf(IPin* source, IPin* receivePin, IMediaType* partial)
{
    ComPtr<IEnumMediaTypes> types;
    if (!Succeeded(source->EnumMediaTypes(types.Receive())) || !types) return E_FAIL;
    types->Reset();
    for (;;) {
        AM_MEDIA_TYPE* offered = nullptr;
        uint32_t fetched = 0;
        // The only way out without a connection: the list is exhausted or the enumerator failed.
        if (types->Next(1, &offered, &fetched) != S_OK || fetched != 1) return E_FAIL;
        const bool skip = partial && !partial->MatchesPartial(offered);
        // A type that does not fit the partial one is passed over without troubling the peer. A
        // failed attempt undoes itself, so the next type starts from an unconnected pin.
        const HRESULT hr = skip ? E_FAIL : AttemptConnection(receivePin, offered);
        // Each fetched type belongs to this loop and is freed before the result is judged, so
        // success and failure both release it.
        DeleteMediaType(offered);
        if (hr == S_OK) return S_OK;
    }
}

HRESULT TBasePin::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type)
{
    HRESULT hr = CheckConnect(receivePin);
    if (Succeeded(hr)) hr = CheckOffered(type);
    if (Succeeded(hr)) {
        // Set before the steps that follow, so that an override of SetMediaType or CompleteConnect
        // already finds the pin connected.
        m_connected = ComPtr<IPin>::Share(receivePin);
        ComPtr<IMediaType> held = HoldCopy(type);
        hr = SetMediaType(held.Get());
        // The peer goes through its own checks and completes its side first; this pin completes
        // only after that, when an output pin settles the allocator with it.
        if (Succeeded(hr)) hr = receivePin->ReceiveConnection(this, type);
        if (Succeeded(hr)) {
            hr = CompleteConnect(receivePin);
            if (Succeeded(hr)) return S_OK;
            // The peer has already accepted and regards itself as connected, so it must be told to
            // let go.
            receivePin->Disconnect();
        }
    }
    // Runs after any failure, even one from CheckConnect, because that check may already have
    // stored something, as the output pin does with the peer's input. The first error is what gets
    // returned.
    BreakConnect();
    m_connected.Reset();
    return hr;
}

// The other half of AttemptConnection, called by the connecting pin. Here the type is required,
// since the connector has already chosen it.
HRESULT TBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type)
{
    if (!connector || !type) return E_POINTER;
    CAutoLock hold(Lock());
    if (const HRESULT busy = RefuseWhenBusy(); busy != S_OK) return busy;
    HRESULT hr = CheckConnect(connector);
    if (!Succeeded(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckOffered(type);
    // CheckOffered leaves no success code but S_OK, so this catches every refusal.
    if (hr != S_OK) {
        BreakConnect();
        return hr;
    }
    m_connected = ComPtr<IPin>::Share(connector);
    ComPtr<IMediaType> held = HoldCopy(type);
    hr = SetMediaType(held.Get());
    if (Succeeded(hr)) hr = CompleteConnect(connector);
    if (!Succeeded(hr)) {
        m_connected.Reset();
        BreakConnect();
    }
    return hr;
}

HRESULT TBasePin::Disconnect()
{
    CAutoLock hold(Lock());
    // The filter must be stopped, since breaking the connection takes away the allocator that
    // streaming uses.
    if (!m_filter->IsStopped()) return VFW_E_NOT_STOPPED;
    // Only this side is undone; the peer has to be disconnected by a call of its own.
    return DisconnectInternal();
}

HRESULT TBasePin::DisconnectInternal()
{
    if (!m_connected) return S_FALSE;
    const HRESULT hr = BreakConnect();
    // If BreakConnect fails the pin stays connected, in step with whatever the derived pin kept.
    if (Succeeded(hr)) m_connected.Reset();
    return hr;
}

HRESULT TBasePin::ConnectedTo(IPin** pin)
{
    if (!pin) return E_POINTER;
    // The pointer handed out carries its own reference, which the caller must release.
    CAutoLock hold(Lock());
    *pin = ComPtr<IPin>(m_connected).Detach();
    return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT TBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) return E_POINTER;
    CAutoLock hold(Lock());
    if (!m_connected || !m_type->MediaType()) {
        *type = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    // The copy has its own format block, which the caller must free.
    CopyMediaType(type, m_type->MediaType());
    return S_OK;
}

HRESULT TBasePin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) return E_POINTER;
    info->pFilter = m_filter;
    // The filter pointer in the info is counted, and the caller releases it.
    m_filter->AddRef();
    info->dir = m_direction;
    CopyFilterName(info->achName, m_name);
    return S_OK;
}

HRESULT TBasePin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction) return E_POINTER;
    *direction = m_direction;
    return S_OK;
}

HRESULT TBasePin::QueryId(OleChar** id)
{
    if (!id) return E_POINTER;
    const std::u16string text = m_filter->Name() + u":" + m_name;
    // The text must come from the COM task allocator because the caller frees it with
    // CoTaskMemFree. The extra character is the terminator: "App Source Filter:Source Output Pin"
    // has 35 characters, so 36 are allocated.
    auto* copy = static_cast<OleChar*>(CoTaskMemAlloc((text.size() + 1) * sizeof(OleChar)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OleChar));
    *id = copy;
    return S_OK;
}

HRESULT TBasePin::QueryAccept(const AM_MEDIA_TYPE* type)
{
    ComPtr<IMediaType> held = HoldCopy(type);
    const HRESULT hr = CheckMediaType(held.Get());
    // This query answers yes or no, so a failure from the check is reported as S_FALSE.
    return Succeeded(hr) ? hr : S_FALSE;
}

HRESULT TBasePin::EnumMediaTypes(IEnumMediaTypes** types)
{
    if (!types) return E_POINTER;
    *types = CreateMediaTypeEnumerator(this);
    return *types ? S_OK : E_UNEXPECTED;
}

HRESULT TBasePin::QueryInternalConnections(IPin**, uint32_t*)
{
    return E_NOTIMPL;
}

HRESULT TBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    m_segmentStart = start;
    m_segmentStop = stop;
    m_segmentRate = rate;
    return S_OK;
}

HRESULT TBasePin::Inactive()
{
    m_runtimeError = false;
    return S_OK;
}

HRESULT TBasePin::SetMediaType(IMediaType* type)
{
    // A null type clears the stored one and leaves the holder in place.
    m_type->Assign(type ? type->MediaType() : nullptr);
    return S_OK;
}

HRESULT TBasePin::CheckConnect(IPin* peer)
{
    PIN_DIRECTION direction = PINDIR_INPUT;
    peer->QueryDirection(&direction);
    // Two pins of the same direction cannot be joined. Derived pins call this first and add their
    // own conditions.
    return direction == m_direction ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT TBasePin::GetMediaType(int, IMediaType**)
{
    // The base has no types to offer; a pin that wants to propose some overrides this, as the app
    // source pin does.
    return E_UNEXPECTED;
}
