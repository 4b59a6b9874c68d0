// dxadapter/BaseFilter.cpp — filter state, pin lookup and graph membership.
#include "BaseFilter.h"

#include "AutoLock.h"
#include "BasePin.h"
#include "PinEnumerators.h"

TBaseFilter::TBaseFilter(IUnknown* outer, const CLSID& clsid, std::u16string name,
                         ICriticalSection* lock)
    : m_outer(outer), m_clsid(clsid), m_name(std::move(name))
{
    // A lock passed in is shared and gains a reference; a newly created one arrives with its
    // reference, which is adopted. Pins built with Lock() then serialise on the same object as the
    // filter.
    m_lock = lock ? ComPtr<ICriticalSection>::Share(lock)
                  : ComPtr<ICriticalSection>::Adopt(TICriticalSection::Create());
}

TBaseFilter::~TBaseFilter() = default;

HRESULT TBaseFilter::QueryInterface(const IID& iid, void** object)
{
    return m_outer->QueryInterface(iid, object);
}

HRESULT TBaseFilter::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

HRESULT TBaseFilter::Stop()
{
    CAutoLock hold(Lock());
    HRESULT result = S_OK;
    if (m_state != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            TBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Inactive();
            // The first failure is remembered, but the loop goes on so that the remaining
            // connected pins are still made inactive. The filter ends up stopped whatever they
            // answer.
            if (!Succeeded(hr) && Succeeded(result)) result = hr;
        }
    }
    m_state = State_Stopped;
    return result;
}

HRESULT TBaseFilter::Pause()
{
    CAutoLock hold(Lock());
    // Pins are activated only on the way up from stopped. Coming back from running just changes
    // the state, so allocators stay committed and nothing restarts.
    if (m_state == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            TBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Active();
            if (!Succeeded(hr)) return hr;  // stays stopped; a later Pause tries again
        }
    }
    m_state = State_Paused;
    return S_OK;
}

HRESULT TBaseFilter::Run(REFERENCE_TIME start)
{
    CAutoLock hold(Lock());
    // Stored before anything can fail, and also when the filter is already running; in that case
    // the new start time takes effect for StreamTime but the pins are not told again.
    m_start = start;
    if (m_state == State_Stopped) {
        // Pause takes the same lock again on this thread, so the lock must allow nested entry. It
        // activates the pins and moves the state to paused before they are run.
        const HRESULT hr = Pause();
        if (!Succeeded(hr)) return hr;
    }
    if (m_state != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            TBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Run(start);
            if (!Succeeded(hr)) return hr;
        }
    }
    m_state = State_Running;
    return S_OK;
}

// Answers at once with the current state; the timeout is not used because state changes finish
// inside Stop, Pause and Run.
HRESULT TBaseFilter::GetState(uint32_t, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT TBaseFilter::SetSyncSource(IReferenceClock* clock)
{
    CAutoLock hold(Lock());
    m_clock = ComPtr<IReferenceClock>::Share(clock);
    return S_OK;
}

HRESULT TBaseFilter::GetSyncSource(IReferenceClock** clock)
{
    if (!clock) return E_POINTER;
    // Detaching a temporary copy hands the caller a reference of its own to release. Without a
    // clock the result is null and still S_OK.
    CAutoLock hold(Lock());
    *clock = ComPtr<IReferenceClock>(m_clock).Detach();
    return S_OK;
}

HRESULT TBaseFilter::EnumPins(IEnumPins** pins)
{
    if (!pins) return E_POINTER;
    *pins = CreatePinEnumerator(this);
    return *pins ? S_OK : E_OUTOFMEMORY;
}

HRESULT TBaseFilter::FindPin(const OleChar* id, IPin** pin)
{
    if (!pin) return E_POINTER;
    *pin = nullptr;
    if (!id) return E_POINTER;
    for (int i = 0; i < GetPinCount(); ++i) {
        TBasePin* p = GetPin(i);
        if (p && p->Name() == id) {
            // The caller receives a counted pointer and must release it.
            p->AddRef();
            *pin = p;
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT TBaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) return E_POINTER;
    CopyFilterName(info->achName, m_name);
    info->pGraph = m_graph;
    // The filter holds no reference to the graph itself, but the one handed out in the info is
    // counted and is the caller's to release.
    if (m_graph) m_graph->AddRef();
    return S_OK;
}

HRESULT TBaseFilter::JoinFilterGraph(IFilterGraph* graph, const OleChar* name)
{
    CAutoLock hold(Lock());
    m_graph = graph;
    // A null name keeps the present one. A null graph means the filter is leaving, after which
    // NotifyEvent has nowhere to send.
    if (name) m_name = name;
    return S_OK;
}

HRESULT TBaseFilter::QueryVendorInfo(OleChar** vendorInfo)
{
    if (vendorInfo) *vendorInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT TBaseFilter::StreamTime(REFERENCE_TIME* time)
{
    if (!m_clock) return VFW_E_NO_CLOCK;
    // Stream time is the clock's reading less the start given to Run: a clock at 65,000,000 with a
    // start of 50,000,000 gives 15,000,000, or 1.5 seconds.
    REFERENCE_TIME now = 0;
    const HRESULT hr = m_clock->GetTime(&now);
    if (!Succeeded(hr)) return hr;
    *time = now - m_start;
    return S_OK;
}

HRESULT TBaseFilter::NotifyEvent(int32_t code, intptr_t param1, intptr_t param2)
{
    if (!m_graph) return E_NOTIMPL;
    ComPtr<IMediaEventSink> sink;
    if (!Succeeded(m_graph->QueryInterface(IMediaEventSink::kIid,
                                           reinterpret_cast<void**>(sink.Receive()))) ||
        !sink)
        return E_NOTIMPL;
    // The cast to IBaseFilter comes first so that the integer holds the address of that interface,
    // which is what the receiver of the event will turn it back into.
    if (code == EC_COMPLETE) param2 = reinterpret_cast<intptr_t>(static_cast<IBaseFilter*>(this));
    return sink->Notify(code, param1, param2);
}
