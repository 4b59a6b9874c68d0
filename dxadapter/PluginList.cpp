// dxadapter/PluginList.cpp — entries, batches, events and the moniker helpers.
#include "PluginList.h"

#include "platform/com/TaskMemory.h"

#include <algorithm>
#include <stdexcept>

TDxPlugin::TDxPlugin(TDxPluginList* list, IMoniker* moniker)
    : m_list(list),
      m_moniker(ComPtr<IMoniker>::Share(moniker)),
      m_bindContext(ComPtr<IBindCtx>::Adopt(CreateBindCtx()))
{
    Bind();
    if (!m_filter) throw std::runtime_error("the plug-in's filter cannot be made");
}

void TDxPlugin::Bind()
{
    m_filter.Reset();
    m_moniker->BindToObject(m_bindContext.Get(), nullptr, IUnknown::kIid,
                            reinterpret_cast<void**>(m_filter.Receive()));
}

void TDxPlugin::SetEnabled(ComBool enabled)
{
    if (FromComBool(enabled) == m_enabled) return;
    const HRESULT hr = FromComBool(enabled) ? m_list->InsertEntry(this) : m_list->RemoveEntry(this);
    if (!Succeeded(hr)) return;
    m_enabled = FromComBool(enabled);
    m_list->SendEvent(m_enabled ? kListEnabled : kListDisabled, m_list->IndexOf(this));
}

void TDxPlugin::GetMoniker(IMoniker** result)
{
    AssignInterface(result, m_moniker.Get());
}

void TDxPlugin::GetFilter(IUnknown** result)
{
    if (!m_filter) Bind();
    AssignInterface(result, m_filter.Get());
}

TDxPluginList::TDxPluginList(PluginListEngine engine) : m_engine(std::move(engine)) {}

TDxPluginList::~TDxPluginList()
{
    m_engine.event = nullptr;
    Clear();
}

void TDxPluginList::Clear()
{
    OpenBatch();
    for (const ComPtr<TDxPlugin>& p : m_plugins) p->SetEnabled(kComFalse);
    m_plugins.clear();
    CloseBatch(kListCleared, 0);
}

int32_t TDxPluginList::Add(IMoniker* plugin)
{
    if (!plugin) return -1;
    try {
        m_plugins.push_back(ComPtr<TDxPlugin>::Adopt(new TDxPlugin(this, plugin)));
    } catch (...) {
        return -1;
    }
    const auto index = int32_t(m_plugins.size() - 1);
    SendEvent(kListAdded, index);
    return index;
}

void TDxPluginList::Delete(int32_t index)
{
    if (index < 0 || index >= GetCount()) return;
    OpenBatch();
    m_plugins[size_t(index)]->SetEnabled(kComFalse);
    m_plugins.erase(m_plugins.begin() + index);
    CloseBatch(kListDeleted, index);
}

void TDxPluginList::GetPlugin(IDxPlugin** result, int32_t index)
{
    IDxPlugin* entry = index >= 0 && index < GetCount() ? m_plugins[size_t(index)].Get() : nullptr;
    AssignInterface(result, entry);
}

int32_t TDxPluginList::Move(int32_t index, int32_t step)
{
    const int32_t target = index + step;
    if (index < 0 || index >= GetCount() || target < 0 || target >= GetCount()) return index;
    OpenBatch();
    ComPtr<TDxPlugin> entry = m_plugins[size_t(index)];
    const ComBool wasEnabled = entry->GetEnabled();
    entry->SetEnabled(kComFalse);
    std::swap(m_plugins[size_t(index)], m_plugins[size_t(target)]);
    entry->SetEnabled(wasEnabled);
    CloseBatch(kListMoved, index);
    return target;
}

int32_t TDxPluginList::MoveUp(int32_t index)
{
    return Move(index, -1);
}

int32_t TDxPluginList::MoveDown(int32_t index)
{
    return Move(index, +1);
}

ComBool TDxPluginList::GetModified(ComBool reset)
{
    const bool modified = m_modified;
    if (FromComBool(reset)) m_modified = false;
    return ToComBool(modified);
}

int32_t TDxPluginList::IndexOf(const TDxPlugin* entry) const
{
    for (size_t i = 0; i < m_plugins.size(); ++i)
        if (m_plugins[i].Get() == entry) return int32_t(i);
    return -1;
}

HRESULT TDxPluginList::InsertEntry(const TDxPlugin* entry)
{
    if (!m_engine.insert) return E_FAIL;
    IUnknown* next = nullptr;
    for (size_t i = size_t(IndexOf(entry)) + 1; i < m_plugins.size(); ++i)
        if (FromComBool(m_plugins[i]->GetEnabled())) {
            next = m_plugins[i]->Filter();
            break;
        }
    return m_engine.insert(entry->Filter(), next);
}

HRESULT TDxPluginList::RemoveEntry(const TDxPlugin* entry)
{
    return m_engine.remove ? m_engine.remove(entry->Filter()) : E_FAIL;
}

void TDxPluginList::SendEvent(int32_t code, int32_t index)
{
    if (m_batchDepth > 0) return;
    m_modified = true;
    if (m_engine.event && code >= 0) m_engine.event(code, index);
}

void TDxPluginList::CloseBatch(int32_t code, int32_t index)
{
    if (--m_batchDepth == 0) SendEvent(code, index);
}

std::string GetMonikerDisplayName(IMoniker* moniker, IBindCtx* context)
{
    char16_t* name = nullptr;
    if (!moniker || !Succeeded(moniker->GetDisplayName(context, nullptr, &name)) || !name)
        return {};
    const std::string text = ToNarrow(name);
    CoTaskMemFree(name);
    return text;
}

std::string ReadMonikerProperty(IMoniker* moniker, const char16_t* name, IBindCtx* context)
{
    ComPtr<IPropertyBag> bag;
    if (!moniker ||
        !Succeeded(moniker->BindToStorage(context, nullptr, IPropertyBag::kIid,
                                          reinterpret_cast<void**>(bag.Receive()))) ||
        !bag)
        return {};
    VARIANT value;
    std::string text;
    if (Succeeded(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
        text = ToNarrow(value.bstrVal);
    VariantClear(&value);
    return text;
}

std::string GetMonikerKey(IMoniker* moniker, IBindCtx* context)
{
    std::string key = ReadMonikerProperty(moniker, u"CLSID", context);
    if (!key.empty()) return key;
    key = GetMonikerDisplayName(moniker, context);
    key.erase(std::remove(key.begin(), key.end(), '\\'), key.end());
    return key;
}

ComPtr<IMoniker> ParseMonikerDisplayName(const std::string& name, IBindCtx* context)
{
    ComPtr<IBindCtx> own;
    if (!context) {
        own = ComPtr<IBindCtx>::Adopt(CreateBindCtx());
        context = own.Get();
    }
    ComPtr<IMoniker> moniker;
    uint32_t eaten = 0;
    if (!Succeeded(MkParseDisplayName(context, ToWide(name).c_str(), &eaten, moniker.Receive())) ||
        !moniker)
        throw std::invalid_argument("not a plug-in name: " + name);
    return moniker;
}
