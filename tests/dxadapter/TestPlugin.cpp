// tests/dxadapter/TestPlugin.cpp — the in-tree test plug-in and its moniker.
#include "TestPlugin.h"

#include "dxadapter/PluginList.h"
#include "platform/com/ComObject.h"
#include "platform/com/PluginIntf.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMemory.h"

#include <cstring>

namespace {

std::atomic<int> g_made{0};

class CTestPluginObject final : public CComObjectCount,
                                public IPersistStream,
                                public IFactoryPresets,
                                public ISpecifyPropertyPages {
public:
    explicit CTestPluginObject(std::string kind) : m_kind(std::move(kind)) { ++g_made; }
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (iid == IFactoryPresets::kIid && m_kind != "presets") return E_NOINTERFACE;
        return QueryInterfaceOf<CTestPluginObject, IPersistStream, IFactoryPresets,
                                ISpecifyPropertyPages>(this, iid, object);
    }
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream* stream) override { return ReadStreamInt(stream, &value) ? S_OK : E_FAIL; }
    HRESULT Save(IStream* stream, ComBool) override
    {
        return WriteStreamInt(stream, value) ? S_OK : STG_E_WRITEFAULT;
    }
    HRESULT GetSizeMax(uint64_t* size) override
    {
        *size = 4;
        return m_kind == "nosize" ? E_NOTIMPL : S_OK;
    }

    HRESULT GetCount(int32_t* count) override
    {
        *count = 3;
        return S_OK;
    }
    HRESULT GetName(int32_t index, char16_t* name, int32_t maxChars) override
    {
        static const char16_t* const kNames[] = {u"Hall", u"Room", u"Plate"};
        if (index < 0 || index > 2 || maxChars < 6) return E_INVALIDARG;
        std::memcpy(name, kNames[index],
                    (std::char_traits<char16_t>::length(kNames[index]) + 1) * 2);
        return S_OK;
    }
    HRESULT Select(int32_t index) override
    {
        value = 100 + index;
        return S_OK;
    }

    HRESULT GetPages(CAUUID* pages) override
    {
        *pages = CAUUID{};
        if (m_kind == "broken") return E_FAIL;
        if (m_kind != "pages" && m_kind != "excluded" && m_kind != "nameless") return S_OK;
        pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
        pages->pElems[0] = kTestPageClsid;
        pages->cElems = 1;
        return S_OK;
    }

    int32_t value = 0;

private:
    std::string m_kind;
};

class CTestPluginBag final : public CComObjectCount, public IPropertyBag {
public:
    explicit CTestPluginBag(std::string kind) : m_kind(std::move(kind)) {}
    COM_OBJECT_IUNKNOWN(CTestPluginBag, IPropertyBag)
    HRESULT Read(const char16_t* name, VARIANT* value, void*) override
    {
        std::u16string text;
        if (std::u16string(name) == u"FriendlyName")
            text = ToWide("Test " + m_kind);
        else if (std::u16string(name) == u"CLSID" && m_kind == "excluded")
            text = u"{F8388A40-D5BB-11D0-BE5A-0080C706568E}";
        else if (std::u16string(name) == u"CLSID" && m_kind != "nameless")
            text = ToWide("{7E570000-0000-4000-8000-0000000000" +
                          std::to_string(10 + m_kind.size()) + "}");
        else
            return E_INVALIDARG;
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text);
        return S_OK;
    }

private:
    std::string m_kind;
};

class CTestPluginMoniker final : public CComObjectCount, public IMoniker {
public:
    explicit CTestPluginMoniker(std::string kind) : m_kind(std::move(kind)) {}
    COM_OBJECT_IUNKNOWN(CTestPluginMoniker, IMoniker)
    HRESULT BindToObject(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        ComPtr<CTestPluginObject> made =
            ComPtr<CTestPluginObject>::Adopt(new CTestPluginObject(m_kind));
        return made->QueryInterface(iid, object);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        if (!(iid == IPropertyBag::kIid)) return E_NOINTERFACE;
        *object = static_cast<IPropertyBag*>(new CTestPluginBag(m_kind));
        return S_OK;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, char16_t** name) override
    {
        const std::u16string text = ToWide("testplugin:" + m_kind);
        *name = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * 2));
        std::memcpy(*name, text.c_str(), (text.size() + 1) * 2);
        return S_OK;
    }

private:
    std::string m_kind;
};

}  // namespace

void RegisterTestPluginMonikers()
{
    RegisterMonikerParser(u"testplugin:", [](const std::u16string& name) -> IMoniker* {
        return new CTestPluginMoniker(ToNarrow(name.substr(11)));
    });
}

int TestPluginsMade()
{
    return g_made.load();
}

int32_t& TestPluginValue(IUnknown* filter)
{
    ComPtr<IPersistStream> persist;
    filter->QueryInterface(IPersistStream::kIid, reinterpret_cast<void**>(persist.Receive()));
    return static_cast<CTestPluginObject*>(persist.Get())->value;
}

ComPtr<IMoniker> TestPluginMoniker(const std::string& name)
{
    RegisterTestPluginMonikers();
    return ParseMonikerDisplayName("testplugin:" + name, nullptr);
}

IUnknown* MakeTestPlugin(const std::string& kind)
{
    return static_cast<IPersistStream*>(new CTestPluginObject(kind));
}
