// platform/com/ConnectionPoint.cpp — connection points with any number of sinks.
#include "ConnectionPoint.h"

#include "ComObject.h"

#include <mutex>

namespace {

// Keeps a list of sinks for one interface identifier and lets the owning object call them in the
// order they attached. Advise stores a counted pointer under a new cookie, Unadvise drops it, and
// ForEachSink walks a snapshot made by Sinks. One mutex guards the list, and it is free again
// before the first sink is called.
class CConnectionPoint final : public CComObjectCount, public IConnectionPoint {
public:
    CConnectionPoint(const IID& iid, IConnectionPointContainer* owner) : m_iid(iid), m_owner(owner)
    {
    }
    COM_OBJECT_IUNKNOWN(CConnectionPoint, IConnectionPoint)

    HRESULT GetConnectionInterface(IID* iid) override
    {
        if (!iid) return E_POINTER;
        *iid = m_iid;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override
    {
        if (!container) return E_POINTER;
        *container = m_owner;
        // The stored owner is uncounted, but the pointer handed out is the caller's to release, so
        // it is counted here.
        if (m_owner) m_owner->AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override
    {
        if (!sink || !cookie) return E_POINTER;
        // Despite its type this holds the pointer the sink returned for m_iid, so a ForEachSink
        // callback can static_cast it to that interface.
        ComPtr<IUnknown> typed;
        if (!Succeeded(sink->QueryInterface(m_iid, reinterpret_cast<void**>(typed.Receive()))) ||
            !typed)
            return CONNECT_E_CANNOTCONNECT;
        // Locked only after QueryInterface, so the sink's code there runs without the lock.
        // Cookies count up from 1.
        std::lock_guard hold(m_lock);
        *cookie = ++m_lastCookie;
        m_sinks.push_back({*cookie, typed});
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) override
    {
        std::lock_guard hold(m_lock);
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
            if (it->cookie == cookie) {
                m_sinks.erase(it);
                return S_OK;
            }
        return CONNECT_E_NOCONNECTION;
    }

    std::vector<ComPtr<IUnknown>> Sinks()
    {
        std::lock_guard hold(m_lock);
        std::vector<ComPtr<IUnknown>> sinks;
        for (const Entry& e : m_sinks) sinks.push_back(e.sink);
        return sinks;
    }

private:
    struct Entry {
        uint32_t cookie;
        ComPtr<IUnknown> sink;
    };
    IID m_iid;
    IConnectionPointContainer* m_owner;  // not counted: it owns the point
    std::mutex m_lock;
    std::vector<Entry> m_sinks;
    uint32_t m_lastCookie = 0;
};

}  // namespace

IConnectionPoint* CreateConnectionPoint(const IID& sinkIid, IConnectionPointContainer* owner)
{
    return new CConnectionPoint(sinkIid, owner);
}

void ForEachSink(IConnectionPoint* point, const std::function<void(IUnknown* sink)>& call)
{
    // Null or a point of another class gives null here, and nothing is called.
    auto* p = dynamic_cast<CConnectionPoint*>(point);
    if (!p) return;
    // A copy: a sink may leave (Unadvise) while it is being called.
    for (const ComPtr<IUnknown>& sink : p->Sinks()) call(sink.Get());
}
