// dxadapter/ladspa/LadspaMoniker.cpp — binding LADSPA plug-ins by name.
#include "LadspaMoniker.h"

#include "LadspaObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/NameClassPropertyBag.h"
#include "platform/com/TaskMemory.h"

#include <cstring>

namespace {

class CLadspaMoniker final : public CComObjectCount, public IMoniker {
public:
    explicit CLadspaMoniker(std::string displayName) : m_displayName(std::move(displayName)) {}
    COM_OBJECT_IUNKNOWN(CLadspaMoniker, IMoniker)

    HRESULT BindToObject(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        ComPtr<TLadspaObject> made =
            ComPtr<TLadspaObject>::Adopt(TLadspaObject::Create(m_displayName));
        if (!made) return E_FAIL;
        return made->QueryInterface(iid, object);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IPropertyBag::kIid)) return E_NOINTERFACE;
        std::string file, label;
        ParseLadspaName(m_displayName, file, label);
        std::shared_ptr<CLadspaPlugin> plugin = CLadspaPlugin::Open(file, label);
        if (!plugin) return E_FAIL;
        const LADSPA_Descriptor& d = plugin->Descriptor();
        *object = static_cast<IPropertyBag*>(
            NewNameClassPropertyBag(d.Name ? d.Name : "", LadspaClassId(d.UniqueID)));
        return S_OK;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, char16_t** name) override
    {
        if (!name) return E_POINTER;
        const std::u16string text = ToWide(m_displayName);
        auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
        if (!copy) return E_OUTOFMEMORY;
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        *name = copy;
        return S_OK;
    }

private:
    std::string m_displayName;
};

}  // namespace

GUID LadspaClassId(unsigned long uniqueId)
{
    GUID g = MakeGuid("{4C414453-0000-0000-0000-000000000000}");
    for (int i = 0; i < 4; ++i) g.Data4[7 - i] = uint8_t(uniqueId >> (8 * i));
    return g;
}

void RegisterLadspaMonikers()
{
    RegisterMonikerParser(u"ladspa:", [](const std::u16string& name) -> IMoniker* {
        std::string file, label;
        const std::string narrow = ToNarrow(name);
        if (!ParseLadspaName(narrow, file, label)) return nullptr;
        return new CLadspaMoniker(narrow);
    });
}
