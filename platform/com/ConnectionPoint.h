// platform/com/ConnectionPoint.h — outgoing interfaces: an object offers a connection point per
// sink interface, sinks attach with Advise (a cookie comes back) and leave with Unadvise, and
// the object calls every attached sink, in the order they attached. A sink is counted while it
// is attached.
#pragma once
#include "ComBase.h"
#include "ComPtr.h"

#include <functional>
#include <vector>

constexpr HRESULT CONNECT_E_NOCONNECTION = int32_t(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = int32_t(0x80040202u);

class IConnectionPointContainer;

class IConnectionPoint : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    // The points in the order the object offers them; S_FALSE past the last.
    virtual HRESULT ConnectionPointAt(uint32_t index, IConnectionPoint** point) = 0;
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
};

// A connection point for sinks of interface Sink, owned by a container that outlives it.
IConnectionPoint* CreateConnectionPoint(const IID& sinkIid, IConnectionPointContainer* owner);
// Calls `call` with every sink attached to `point` (made by CreateConnectionPoint), in order.
void ForEachSink(IConnectionPoint* point, const std::function<void(IUnknown* sink)>& call);
