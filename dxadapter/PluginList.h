// dxadapter/PluginList.h — an engine's ordered list of plug-ins (TDxPluginList) and its entries
// (TDxPlugin). An entry holds its plug-in's moniker and filter object, bound when it is added,
// and whether it is enabled, that is, spliced into the engine's graph. The list changes the
// graph only through its engine's insert and remove functions and reports every change through
// its event function; changes made inside a batch report once, when the batch closes. The list
// saves itself as the list stream: 2001, then per plug-in a record of its length, the enabled
// value, the display name (length and bytes) and the plug-in's own saved state.
#pragma once
#include "DxPlgEngineIntf.h"
#include "DxPresets.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"
#include "platform/com/Stream.h"

#include <functional>
#include <memory>
#include <vector>

// List events: code and index.
enum ListEvent : int32_t {
    kListCleared = 1,
    kListLoaded = 2,
    kListAdded = 3,
    kListDeleted = 4,
    kListMoved = 5,
    kListEnabled = 6,
    kListDisabled = 7,
};

struct PluginListEngine {
    std::function<HRESULT(IUnknown* filter, IUnknown* nextFilter)> insert;
    std::function<HRESULT(IUnknown* filter)> remove;
    std::function<void(int32_t code, int32_t index)> event;
};

class TDxPluginList;

class TDxPlugin final : public CComObjectCount, public IDxPlugin {
public:
    // The plug-in's filter bound from its moniker; throws when it cannot be.
    TDxPlugin(TDxPluginList* list, IMoniker* moniker);
    // IDxPlugin, and IDxPresets through the plug-in's preset store.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IDxPlugin
    ComBool GetEnabled() override { return ToComBool(m_enabled); }
    void SetEnabled(ComBool enabled) override;
    void GetMoniker(IMoniker** result) override;
    void GetFilter(IUnknown** result) override;

    IUnknown* Filter() const { return m_filter.Get(); }

private:
    void Bind();
    // Media-object plug-ins leave the graph while a preset replaces their state.
    void AroundPresetLoad(bool before);

    TDxPluginList* m_list;  // not counted: the list owns its entries
    ComPtr<IMoniker> m_moniker;
    ComPtr<IBindCtx> m_bindContext;
    ComPtr<IUnknown> m_filter;
    bool m_enabled = false;
    bool m_reenableAfterLoad = false;
    std::unique_ptr<TDxPluginPresets> m_presets;
};

class TDxPluginList final : public CComObjectCount, public IDxPluginList, public IPersistStream {
public:
    explicit TDxPluginList(PluginListEngine engine);
    ~TDxPluginList() override;
    // IDxPluginList, IPersistStream, and IDxPresets through the chain store.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IDxPluginList
    void Clear() override;
    int32_t Add(IMoniker* plugin) override;
    void Delete(int32_t index) override;
    int32_t GetCount() override { return int32_t(m_plugins.size()); }
    void GetPlugin(IDxPlugin** result, int32_t index) override;
    int32_t MoveUp(int32_t index) override;
    int32_t MoveDown(int32_t index) override;
    ComBool GetModified(ComBool reset) override;

    // IPersistStream: the list stream. Loading appends to the list.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, ComBool clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override;

    // For entries: splice in front of the next enabled entry (or the renderer), cut out, report.
    HRESULT InsertEntry(const TDxPlugin* entry);
    HRESULT RemoveEntry(const TDxPlugin* entry);
    void SendEvent(int32_t code, int32_t index);
    int32_t IndexOf(const TDxPlugin* entry) const;
    void DropEngine() { m_engine = {}; }

    // A batch: events inside it are swallowed; closing sends the batch's own event.
    void OpenBatch() { ++m_batchDepth; }
    void CloseBatch(int32_t code, int32_t index);

    static constexpr int32_t kStreamMagic = 2001;

private:
    int32_t Move(int32_t index, int32_t step);
    bool SaveRecord(TDxPlugin* entry, IStream* stream, ComBool clearDirty);
    void LoadRecord(const std::string& record);

    std::vector<ComPtr<TDxPlugin>> m_plugins;
    int m_batchDepth = 0;
    bool m_modified = false;
    PluginListEngine m_engine;
    TDxPluginListPresets m_chains{static_cast<IDxPluginList*>(this), this};
};

// The "CLSID" property, else the display name without backslashes.
std::string GetMonikerKey(IMoniker* moniker, IBindCtx* context);
// A moniker for the name; throws std::invalid_argument when no parser takes it.
ComPtr<IMoniker> ParseMonikerDisplayName(const std::string& name, IBindCtx* context);
