// dxadapter/PluginList.cpp — entries, batches, events and the moniker helpers.
#include "PluginList.h"

#include "platform/com/TaskMemory.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TDxPlugin::TDxPlugin(TDxPluginList* list, IMoniker* moniker)
    : m_list(list),
      m_moniker(ComPtr<IMoniker>::Share(moniker)),
      m_bindContext(ComPtr<IBindCtx>::Adopt(CreateBindCtx()))
{
    Bind();
    if (!m_filter) throw std::runtime_error("the plug-in's filter cannot be made");
    m_presets = std::make_unique<TDxPluginPresets>(
        static_cast<IDxPlugin*>(this), m_filter.Get(), GetMonikerKey(moniker, m_bindContext.Get()),
        [this](int32_t, bool before) { AroundPresetLoad(before); });
}

HRESULT TDxPlugin::QueryInterface(const IID& iid, void** object)
{
    if (object && iid == IDxPresets::kIid) {
        *object = static_cast<IDxPresets*>(m_presets.get());
        AddRef();
        return S_OK;
    }
    return QueryInterfaceOf<TDxPlugin, IDxPlugin>(this, iid, object);
}

void TDxPlugin::AroundPresetLoad(bool before)
{
    if (before) {
        ComPtr<IMediaObject> dmo;
        m_filter->QueryInterface(IMediaObject::kIid, reinterpret_cast<void**>(dmo.Receive()));
        m_reenableAfterLoad = m_enabled && dmo;
        if (m_reenableAfterLoad) SetEnabled(kComFalse);
    } else if (std::exchange(m_reenableAfterLoad, false)) {
        SetEnabled(kComTrue);
    }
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

HRESULT TDxPluginList::QueryInterface(const IID& iid, void** object)
{
    if (object && iid == IDxPresets::kIid) {
        *object = static_cast<IDxPresets*>(&m_chains);
        AddRef();
        return S_OK;
    }
    return QueryInterfaceOf<TDxPluginList, IDxPluginList, IPersistStream>(this, iid, object);
}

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

namespace {

// A plug-in record never holds more than this; a longer one is taken as a damaged stream.
constexpr uint32_t kMaxRecordBytes = 16u << 20;

}  // namespace

bool TDxPluginList::SaveRecord(TDxPlugin* entry, IStream* stream, ComBool clearDirty)
{
    try {
        ComPtr<IPersistStream> persist;
        entry->Filter()->QueryInterface(IPersistStream::kIid,
                                        reinterpret_cast<void**>(persist.Receive()));
        if (!persist) return true;  // a plug-in that cannot save is left out
        ComPtr<IMoniker> moniker;
        entry->GetMoniker(moniker.Receive());
        ComPtr<IStream> record = ComPtr<IStream>::Adopt(CreateMemoryStream());
        if (!WriteStreamInt(record.Get(), entry->GetEnabled()) ||
            !WriteStreamString(record.Get(), GetMonikerDisplayName(moniker.Get(), nullptr)) ||
            !Succeeded(persist->Save(record.Get(), clearDirty)))
            return true;
        const std::string bytes = MemoryStreamBytes(record.Get());
        uint32_t written = 0;
        return WriteStreamInt(stream, int32_t(bytes.size())) &&
               stream->Write(bytes.data(), uint32_t(bytes.size()), &written) == S_OK &&
               written == bytes.size();
    } catch (...) {
        return true;
    }
}

HRESULT TDxPluginList::Save(IStream* stream, ComBool clearDirty)
{
    if (!stream) return E_POINTER;
    try {
        // Every write is checked: a stream that fails part-way is a failed save.
        if (!WriteStreamInt(stream, kStreamMagic)) return STG_E_WRITEFAULT;
        for (const ComPtr<TDxPlugin>& entry : m_plugins)
            if (!SaveRecord(entry.Get(), stream, clearDirty)) return STG_E_WRITEFAULT;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void TDxPluginList::LoadRecord(const std::string& bytes)
{
    ComPtr<IStream> record = ComPtr<IStream>::Adopt(CreateMemoryStream(bytes));
    int32_t enabled = 0;
    std::string name;
    if (!ReadStreamInt(record.Get(), &enabled) ||
        !ReadStreamString(record.Get(), &name, uint32_t(bytes.size())))
        return;
    const int32_t index = Add(ParseMonikerDisplayName(name, nullptr).Get());
    if (index < 0) return;
    ComPtr<IPersistStream> persist;
    m_plugins[size_t(index)]->Filter()->QueryInterface(IPersistStream::kIid,
                                                       reinterpret_cast<void**>(persist.Receive()));
    if (!persist || !Succeeded(persist->Load(record.Get()))) return;
    m_plugins[size_t(index)]->SetEnabled(enabled);
}

HRESULT TDxPluginList::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    try {
        int32_t magic = 0;
        if (!ReadStreamInt(stream, &magic)) return STG_E_READFAULT;
        if (magic != kStreamMagic) return E_FAIL;
        OpenBatch();
        for (;;) {
            int32_t length = 0;
            if (!ReadStreamInt(stream, &length)) break;
            if (length < 0 || uint32_t(length) > kMaxRecordBytes) break;  // damaged: the end
            std::string record(size_t(length), '\0');
            uint32_t read = 0;
            if (length > 0 && (stream->Read(record.data(), uint32_t(length), &read) != S_OK ||
                               read != uint32_t(length)))
                break;  // truncated
            try {
                LoadRecord(record);
            } catch (...) {
                // a record that cannot be loaded is skipped
            }
        }
        CloseBatch(kListLoaded, 0);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TDxPluginList::GetSizeMax(uint64_t* size)
{
    if (!size) return E_POINTER;
    ComPtr<IStream> memory = ComPtr<IStream>::Adopt(CreateMemoryStream());
    const HRESULT hr = Save(memory.Get(), kComFalse);
    *size = Succeeded(hr) ? MemoryStreamBytes(memory.Get()).size() : 0;
    return hr;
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
