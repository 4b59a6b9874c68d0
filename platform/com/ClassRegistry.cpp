// platform/com/ClassRegistry.cpp — the table of registered classes and their monikers.
#include "ClassRegistry.h"

#include "ComObject.h"
#include "NameClassPropertyBag.h"
#include "TaskMemory.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

struct ClassEntry {
    CLSID clsid;
    ClassKind kind;
    std::string friendlyName;
    ClassFactory make;
};

std::mutex g_classLock;
std::vector<ClassEntry>& ClassTable()
{
    static std::vector<ClassEntry> table;
    return table;
}

bool FindClass(const CLSID& clsid, ClassEntry* found)
{
    std::lock_guard hold(g_classLock);
    for (const ClassEntry& e : ClassTable())
        if (e.clsid == clsid) {
            *found = e;
            return true;
        }
    return false;
}

class CClassMoniker final : public CComObjectCount, public IMoniker {
public:
    explicit CClassMoniker(CLSID clsid) : m_clsid(clsid) {}
    COM_OBJECT_IUNKNOWN(CClassMoniker, IMoniker)
    HRESULT BindToObject(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        return CoCreateInstance(m_clsid, nullptr, 0, iid, object);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IPropertyBag::kIid)) return E_NOINTERFACE;
        ClassEntry entry;
        if (!FindClass(m_clsid, &entry)) return REGDB_E_CLASSNOTREG;
        *object = static_cast<IPropertyBag*>(NewNameClassPropertyBag(entry.friendlyName, m_clsid));
        return S_OK;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, char16_t** name) override
    {
        if (!name) return E_POINTER;
        const std::u16string text = ToWide("clsid:" + GuidToString(m_clsid));
        *name = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
        if (!*name) return E_OUTOFMEMORY;
        std::memcpy(*name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return S_OK;
    }

private:
    CLSID m_clsid;
};

void RegisterClassMonikerParser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMonikerParser(u"clsid:", [](const std::u16string& name) -> IMoniker* {
            GUID clsid;
            if (!ParseGuid(ToNarrow(name.substr(6)), &clsid)) return nullptr;
            ClassEntry entry;
            if (!FindClass(clsid, &entry) || entry.kind != ClassKind::AudioFilter) return nullptr;
            return new CClassMoniker(clsid);
        });
    });
}

}  // namespace

void RegisterComClass(const CLSID& clsid, ClassKind kind, const std::string& friendlyName,
                      ClassFactory make)
{
    RegisterClassMonikerParser();
    std::lock_guard hold(g_classLock);
    for (ClassEntry& e : ClassTable())
        if (e.clsid == clsid) {
            e = {clsid, kind, friendlyName, std::move(make)};
            return;
        }
    ClassTable().push_back({clsid, kind, friendlyName, std::move(make)});
}

void UnregisterComClass(const CLSID& clsid)
{
    std::lock_guard hold(g_classLock);
    std::erase_if(ClassTable(), [&](const ClassEntry& e) { return e.clsid == clsid; });
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t, const IID& iid,
                         void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ClassEntry entry;
    if (!FindClass(clsid, &entry) || !entry.make) return REGDB_E_CLASSNOTREG;
    IUnknown* made = entry.make();
    if (!made) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

std::vector<ComPtr<IMoniker>> RegisteredFilterMonikers()
{
    std::vector<ComPtr<IMoniker>> monikers;
    std::lock_guard hold(g_classLock);
    for (const ClassEntry& e : ClassTable())
        if (e.kind == ClassKind::AudioFilter)
            monikers.push_back(ComPtr<IMoniker>::Adopt(new CClassMoniker(e.clsid)));
    return monikers;
}

bool ParseGuid(const std::string& text, GUID* guid)
{
    if (text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        const char c = text[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    char buffer[39];
    std::memcpy(buffer, text.c_str(), 39);
    *guid = MakeGuid(buffer);
    return true;
}
