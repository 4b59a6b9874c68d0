// platform/com/ComObject.h — the reference count every object of the adapter library carries,
// and the QueryInterface that answers a fixed list of interfaces. Counts are atomic, so a
// reference may be dropped on any thread. LiveComObjects() counts the objects not yet destroyed
// (the last Release destroys), so a test can check that nothing is left behind.
#pragma once
#include "ComBase.h"

#include <atomic>
#include <tuple>

int LiveComObjects();

class CComObjectCount {
protected:
    CComObjectCount();
    virtual ~CComObjectCount();
    CComObjectCount(const CComObjectCount&) = delete;
    CComObjectCount& operator=(const CComObjectCount&) = delete;

    uint32_t AddRefImpl() { return ++m_refs; }
    uint32_t ReleaseImpl()
    {
        const uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<uint32_t> m_refs{1};
};

// Answers IUnknown and each interface in Is (each names its identifier as kIid), with one
// counted reference; anything else is E_NOINTERFACE with nil stored.
template <class Self, class... Is>
HRESULT QueryInterfaceOf(Self* self, const IID& iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    bool found = false;
    if (iid == IUnknown::kIid) {
        using First = std::tuple_element_t<0, std::tuple<Is...>>;
        *object = static_cast<IUnknown*>(static_cast<First*>(self));
        found = true;
    }
    ((!found && iid == Is::kIid ? (*object = static_cast<Is*>(self), found = true) : false), ...);
    if (!found) return E_NOINTERFACE;
    self->AddRef();
    return S_OK;
}

// Defines the three slots of IUnknown for a class deriving from CComObjectCount and Is.
#define COM_OBJECT_IUNKNOWN(Self, ...)                                 \
    HRESULT QueryInterface(const IID& iid, void** object) override     \
    {                                                                  \
        return QueryInterfaceOf<Self, __VA_ARGS__>(this, iid, object); \
    }                                                                  \
    uint32_t AddRef() override                                         \
    {                                                                  \
        return AddRefImpl();                                           \
    }                                                                  \
    uint32_t Release() override                                        \
    {                                                                  \
        return ReleaseImpl();                                          \
    }
