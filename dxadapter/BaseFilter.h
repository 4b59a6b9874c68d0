// dxadapter/BaseFilter.h — TBaseFilter, the filter base of the library's app filters: state
// (stopped, paused, running) carried to the connected pins, the clock and start time, pin
// enumeration and lookup, graph membership and event notification. It is aggregated: its
// reference count and QueryInterface are those of the controlling object given at creation.
// One lock object, shared with the pins made with it, guards every state change.
#pragma once
#include "CriticalSectionObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/FilterIntf.h"

#include <string>

class TBasePin;

class TBaseFilter : public IBaseFilter {
public:
    // lock nil: a new one. outer: the controlling object (not counted).
    TBaseFilter(IUnknown* outer, const CLSID& clsid, std::u16string name, ICriticalSection* lock);
    virtual ~TBaseFilter();
    TBaseFilter(const TBaseFilter&) = delete;
    TBaseFilter& operator=(const TBaseFilter&) = delete;

    // IUnknown, delegated to the controlling object
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return m_outer->AddRef(); }
    uint32_t Release() override { return m_outer->Release(); }
    // IPersist, IMediaFilter, IBaseFilter
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(uint32_t timeoutMs, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(const OleChar* id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const OleChar* name) override;
    HRESULT QueryVendorInfo(OleChar** vendorInfo) override;

    // Overridable operations
    virtual void OnCreate() {}
    virtual HRESULT StreamTime(REFERENCE_TIME* time);
    virtual int GetPinCount() = 0;
    virtual TBasePin* GetPin(int index) = 0;  // nil outside 0..count-1

    // To the graph's event sink; E_NOTIMPL without one. EC_COMPLETE carries this filter.
    HRESULT NotifyEvent(int32_t code, intptr_t param1, intptr_t param2);

    FILTER_STATE State() const { return m_state; }
    bool IsStopped() const { return m_state == State_Stopped; }
    ICriticalSection* Lock() const { return m_lock.Get(); }
    const std::u16string& Name() const { return m_name; }
    IFilterGraph* Graph() const { return m_graph; }

private:
    IUnknown* m_outer;
    FILTER_STATE m_state = State_Stopped;
    ComPtr<IReferenceClock> m_clock;
    REFERENCE_TIME m_start = 0;
    CLSID m_clsid;
    ComPtr<ICriticalSection> m_lock;
    std::u16string m_name;
    IFilterGraph* m_graph = nullptr;  // not counted: the graph holds the filter
};
