// platform/com/NameClassPropertyBag.cpp
#include "NameClassPropertyBag.h"

#include "ComObject.h"
#include "TaskMemory.h"

namespace {

class CNameClassPropertyBag final : public CComObjectCount, public IPropertyBag {
public:
    CNameClassPropertyBag(std::string name, CLSID clsid) : m_name(std::move(name)), m_clsid(clsid)
    {
    }
    COM_OBJECT_IUNKNOWN(CNameClassPropertyBag, IPropertyBag)

    HRESULT Read(const char16_t* name, VARIANT* value, void*) override
    {
        if (!name || !value) return E_POINTER;
        const std::u16string key(name);
        std::u16string text;
        if (key == u"FriendlyName")
            text = ToWide(m_name);
        else if (key == u"CLSID")
            text = ToWide(GuidToString(m_clsid));
        else
            return E_INVALIDARG;
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text);
        return value->bstrVal ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::string m_name;
    CLSID m_clsid;
};

}  // namespace

IPropertyBag* NewNameClassPropertyBag(std::string friendlyName, const CLSID& clsid)
{
    return new CNameClassPropertyBag(std::move(friendlyName), clsid);
}
