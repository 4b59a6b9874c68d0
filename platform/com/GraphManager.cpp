// platform/com/GraphManager.cpp — the graph manager.
#include "GraphManager.h"

#include "ComObject.h"
#include "ComPtr.h"

#include <algorithm>
#include <mutex>

namespace {

// Holds the filters of one graph and works on them under m_lock. AddFilter picks a unique name,
// joins the filter and lists it; ConnectDirect needs both pins' filters in the list and a stopped
// graph; Run, Pause and Stop go through ForEachFilter. RemoveFilter disconnects and releases a
// filter, and the destructor uses it to empty the graph. Events take a separate path: Notify
// records codes under a second lock, so filters can report during a state change, and
// TakeFilterGraphEvents empties the record.
bool SameName(const OleChar* a, const OleChar* b)
{
    return std::u16string(a) == std::u16string(b);
}

class CGraphManager final : public CComObjectCount,
                            public IGraphBuilder,
                            public IMediaControl,
                            public IMediaEventSink {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        // IFilterGraph is only a base of IGraphBuilder, and QueryInterfaceOf compares just the
        // listed identifiers, so it is answered here. A null object falls through and gets
        // E_POINTER there.
        if (object && iid == IFilterGraph::kIid) {
            *object = static_cast<IFilterGraph*>(this);
            AddRef();
            return S_OK;
        }
        return QueryInterfaceOf<CGraphManager, IGraphBuilder, IMediaControl, IMediaEventSink>(
            this, iid, object);
    }
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }
    ~CGraphManager() override;

    // IFilterGraph, IGraphBuilder
    HRESULT AddFilter(IBaseFilter* filter, const OleChar* name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(const OleChar* name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* type) override;
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin* pin) override;
    HRESULT SetDefaultSyncSource() override { return S_OK; }
    HRESULT Connect(IPin* out, IPin* in) override { return ConnectDirect(out, in, nullptr); }
    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(int32_t timeoutMs, FILTER_STATE* state) override;
    // IMediaEventSink
    HRESULT Notify(int32_t code, intptr_t, intptr_t) override
    {
        std::lock_guard hold(m_eventLock);
        m_events.push_back(code);
        return S_OK;
    }

    std::vector<int32_t> TakeEvents()
    {
        std::lock_guard hold(m_eventLock);
        return std::exchange(m_events, {});
    }

private:
    bool Holds(IBaseFilter* filter) const;
    bool HoldsPinOf(IPin* pin) const;
    std::u16string UniqueName(const OleChar* wanted) const;
    template <class Step>
    HRESULT ForEachFilter(Step step);
    HRESULT PauseHeld();  // Pause with m_lock held

    // Plain, not recursive: Run pauses through PauseHeld, and no filter, pin or event sink
    // called under it calls back into the graph's locked members (a filter's events go to
    // Notify, under m_eventLock).
    std::mutex m_lock;
    // In the order added, which ForEachFilter relies on; each entry holds one reference.
    std::vector<ComPtr<IBaseFilter>> m_filters;
    FILTER_STATE m_state = State_Stopped;
    std::mutex m_eventLock;
    std::vector<int32_t> m_events;
};

// Takes no lock itself, since RemoveFilter locks m_lock and the mutex is not recursive.
CGraphManager::~CGraphManager()
{
    while (!m_filters.empty()) RemoveFilter(m_filters.back().Get());
}

bool CGraphManager::Holds(IBaseFilter* filter) const
{
    // Compares raw pointers, so a filter must give out the same IBaseFilter pointer that was
    // added.
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [&](const ComPtr<IBaseFilter>& f) { return f.Get() == filter; });
}

bool CGraphManager::HoldsPinOf(IPin* pin) const
{
    PIN_INFO info{};
    if (!pin || !Succeeded(pin->QueryPinInfo(&info))) return false;
    const bool held = Holds(info.pFilter);
    if (info.pFilter) info.pFilter->Release();
    return held;
}

// Returns the wanted name if free, else the first free numbered one: with "Tee" and "Tee1" held,
// "Tee" becomes "Tee2". An empty or null name starts at "Filter 1". The caller holds m_lock.
std::u16string CGraphManager::UniqueName(const OleChar* wanted) const
{
    const std::u16string base = wanted ? wanted : u"";
    auto taken = [&](const std::u16string& name) {
        return std::any_of(m_filters.begin(), m_filters.end(), [&](const ComPtr<IBaseFilter>& f) {
            FILTER_INFO info{};
            f->QueryFilterInfo(&info);
            if (info.pGraph) info.pGraph->Release();
            return SameName(info.achName, name.c_str());
        });
    };
    if (!base.empty() && !taken(base)) return base;
    for (int n = 1;; ++n) {
        std::u16string name = base;
        for (char c : std::to_string(n)) name += char16_t(c);
        if (base.empty()) name = u"Filter " + name;
        if (!taken(name)) return name;
    }
}

HRESULT CGraphManager::AddFilter(IBaseFilter* filter, const OleChar* name)
{
    if (!filter) return E_POINTER;
    std::lock_guard hold(m_lock);
    if (Holds(filter)) return VFW_E_DUPLICATE_NAME;
    std::u16string chosen;
    if (name) {
        chosen = UniqueName(name);
    } else {
        // Without a name the filter's own is used. Zeroed first, so a filter that stores nothing
        // yields an empty name, which UniqueName turns into a numbered one.
        FILTER_INFO info{};
        filter->QueryFilterInfo(&info);
        if (info.pGraph) info.pGraph->Release();
        chosen = UniqueName(info.achName);
    }
    // Joined before it is listed, so a refusal leaves the list unchanged.
    const HRESULT hr = filter->JoinFilterGraph(this, chosen.c_str());
    if (!Succeeded(hr)) return hr;
    m_filters.push_back(ComPtr<IBaseFilter>::Share(filter));
    return S_OK;
}

HRESULT CGraphManager::RemoveFilter(IBaseFilter* filter)
{
    std::lock_guard hold(m_lock);
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [&](const ComPtr<IBaseFilter>& f) { return f.Get() == filter; });
    if (it == m_filters.end()) return VFW_E_NOT_FOUND;
    // A reference of its own, so the filter outlives the erase below until this method returns.
    ComPtr<IBaseFilter> kept = *it;
    if (m_state != State_Stopped) kept->Stop();
    ComPtr<IEnumPins> pins;
    if (Succeeded(kept->EnumPins(pins.Receive())) && pins) {
        IPin* pin = nullptr;
        uint32_t fetched = 0;
        while (pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
            // Next already counted the pin, so Adopt takes that reference over without another
            // AddRef.
            ComPtr<IPin> owned = ComPtr<IPin>::Adopt(pin);
            ComPtr<IPin> peer;
            if (owned->ConnectedTo(peer.Receive()) == S_OK && peer) {
                // Both ends are told; otherwise the peer would stay connected to a pin whose
                // filter has left.
                peer->Disconnect();
                owned->Disconnect();
            }
        }
    }
    kept->JoinFilterGraph(nullptr, nullptr);
    m_filters.erase(std::find_if(m_filters.begin(), m_filters.end(),
                                 [&](const ComPtr<IBaseFilter>& f) { return f.Get() == filter; }));
    return S_OK;
}

HRESULT CGraphManager::FindFilterByName(const OleChar* name, IBaseFilter** filter)
{
    if (!name || !filter) return E_POINTER;
    std::lock_guard hold(m_lock);
    *filter = nullptr;
    // The first match in the order added wins. Copying the ComPtr counts a reference, which Detach
    // hands to the caller.
    for (const ComPtr<IBaseFilter>& f : m_filters) {
        FILTER_INFO info{};
        f->QueryFilterInfo(&info);
        if (info.pGraph) info.pGraph->Release();
        if (SameName(info.achName, name)) {
            *filter = ComPtr<IBaseFilter>(f).Detach();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT CGraphManager::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* type)
{
    if (!out || !in) return E_POINTER;
    std::lock_guard hold(m_lock);
    if (!HoldsPinOf(out) || !HoldsPinOf(in)) return VFW_E_NOT_IN_GRAPH;
    if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
    return out->Connect(in, type);
}

HRESULT CGraphManager::Disconnect(IPin* pin)
{
    if (!pin) return E_POINTER;
    std::lock_guard hold(m_lock);
    // Only the given pin is told; its peer needs a call of its own.
    return pin->Disconnect();
}

// A failure does not end the pass: every filter gets the step, and the first failure is returned.
// With A, B and C added in turn, C goes first; if C and A fail, C's code comes back. Success codes
// other than S_OK are returned as S_OK.
template <class Step>
HRESULT CGraphManager::ForEachFilter(Step step)
{
    HRESULT result = S_OK;
    // Downstream filters were added last in a chain: they change state first, so that they are
    // ready before anything is delivered to them.
    for (auto it = m_filters.rbegin(); it != m_filters.rend(); ++it) {
        const HRESULT hr = step((*it).Get());
        if (!Succeeded(hr) && Succeeded(result)) result = hr;
    }
    return result;
}

HRESULT CGraphManager::Run()
{
    std::lock_guard hold(m_lock);
    if (m_state == State_Running) return S_OK;
    if (m_state == State_Stopped) {
        const HRESULT hr = PauseHeld();
        if (!Succeeded(hr)) return hr;
    }
    const HRESULT hr = ForEachFilter([](IBaseFilter* f) { return f->Run(0); });
    // On failure m_state stays State_Paused, so another Run skips the pause and repeats only this
    // step.
    if (Succeeded(hr)) m_state = State_Running;
    return hr;
}

HRESULT CGraphManager::Pause()
{
    std::lock_guard hold(m_lock);
    return PauseHeld();
}

HRESULT CGraphManager::PauseHeld()
{
    const HRESULT hr = ForEachFilter([](IBaseFilter* f) { return f->Pause(); });
    if (Succeeded(hr)) m_state = State_Paused;
    return hr;
}

HRESULT CGraphManager::Stop()
{
    std::lock_guard hold(m_lock);
    const HRESULT hr = ForEachFilter([](IBaseFilter* f) { return f->Stop(); });
    // Set whatever the filters answered, unlike in Run and Pause; the first failure is still
    // returned.
    m_state = State_Stopped;
    return hr;
}

// The timeout is not used; the call waits for m_lock, so it does not see a change half done.
HRESULT CGraphManager::GetState(int32_t, FILTER_STATE* state)
{
    if (!state) return E_POINTER;
    std::lock_guard hold(m_lock);
    *state = m_state;
    return S_OK;
}

}  // namespace

IGraphBuilder* CreateFilterGraph()
{
    return new CGraphManager;
}

std::vector<int32_t> TakeFilterGraphEvents(IUnknown* graph)
{
    // Works from any of the graph's interfaces; null or an object of another class gives null,
    // hence an empty list.
    auto* g = dynamic_cast<CGraphManager*>(graph);
    return g ? g->TakeEvents() : std::vector<int32_t>{};
}
