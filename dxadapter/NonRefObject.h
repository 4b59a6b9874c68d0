// dxadapter/NonRefObject.h — TNonRefObject: an object whose owner frees it directly. AddRef and
// Release count nothing (both answer 1); QueryInterface answers IUnknown and IObjectAccess,
// whose GetObject hands back the object itself so that whoever holds one of its interfaces can
// reach it to free it. Derived facades add the interfaces they hand out.
#pragma once
#include "platform/com/FilterIntf.h"

class TNonRefObject;

class IObjectAccess : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0645BCA0-8B82-4EC6-9BEB-745A0D3CEEE7}");
    virtual TNonRefObject* GetObject() = 0;
};

class TNonRefObject : public IObjectAccess {
public:
    TNonRefObject() = default;
    virtual ~TNonRefObject() = default;
    TNonRefObject(const TNonRefObject&) = delete;
    TNonRefObject& operator=(const TNonRefObject&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::kIid || iid == IObjectAccess::kIid) {
            *object = static_cast<IObjectAccess*>(this);
            return S_OK;
        }
        return QueryOwnInterface(iid, object);
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    TNonRefObject* GetObject() override { return this; }

protected:
    // The interfaces a facade hands out besides IUnknown and IObjectAccess.
    virtual HRESULT QueryOwnInterface(const IID&, void**) { return E_NOINTERFACE; }
};

// A facade answers for the filter it owns: IBaseFilter and the interfaces it derives from.
inline HRESULT QueryFacadeFilter(IBaseFilter* filter, const IID& iid, void** object)
{
    if (iid == IBaseFilter::kIid || iid == IMediaFilter::kIid || iid == IPersist::kIid) {
        *object = filter;
        return S_OK;
    }
    return E_NOINTERFACE;
}
