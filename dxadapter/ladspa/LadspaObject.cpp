// dxadapter/ladspa/LadspaObject.cpp — making a LADSPA filter from its display name.
#include "LadspaObject.h"

#include "dxadapter/NonRefObject.h"

TLadspaObject* TLadspaObject::Create(const std::string& displayName)
{
    std::string file, label;
    if (!ParseLadspaName(displayName, file, label)) return nullptr;
    std::shared_ptr<CLadspaPlugin> plugin = CLadspaPlugin::Open(file, label);
    return plugin ? new TLadspaObject(std::move(plugin)) : nullptr;
}

HRESULT TLadspaObject::QueryInterface(const IID& iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IUnknown::kIid) {
        *object = static_cast<IUnknown*>(this);
    } else if (!Succeeded(QueryFacadeFilter(&m_filter, iid, object))) {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}
