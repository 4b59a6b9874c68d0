// dxadapter/DxPresets.h — named presets of a plug-in and named chains of a plug-in list, both
// answering IDxPresets for the object that owns them (aggregated: the owner's reference count
// and QueryInterface). A user preset or chain is its owner's IPersistStream image: kept as a
// binary value of its key when it is 256 bytes or less, else in a file of the library's data
// folder that a text value names. A plug-in's presets start with its filter's factory presets,
// which cannot be overwritten or deleted. Names are compared ignoring case.
#pragma once
#include "DxPlgEngineIntf.h"
#include "Registry.h"
#include "platform/com/Stream.h"

#include <functional>
#include <string>
#include <vector>

class TDxPresets : public IDxPresets {
public:
    explicit TDxPresets(IUnknown* owner) : m_owner(owner) {}
    virtual ~TDxPresets() = default;
    TDxPresets(const TDxPresets&) = delete;
    TDxPresets& operator=(const TDxPresets&) = delete;

    // IUnknown: the owner's
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        return m_owner->QueryInterface(iid, object);
    }
    uint32_t AddRef() override { return m_owner->AddRef(); }
    uint32_t Release() override { return m_owner->Release(); }

    // IDxPresets
    int32_t GetCount() override;
    int32_t GetName(int32_t index, char* buffer, int32_t maxLength) override;
    ComBool Exists(const char* name) override;
    ComBool LoadByName(const char* name) override;

protected:
    const std::vector<std::string>& Names();  // built on first use
    int32_t IndexOf(const char* name);        // ignoring case; -1 when absent
    virtual void Refresh() = 0;
    std::vector<std::string> m_names;
    bool m_built = false;

private:
    IUnknown* m_owner;  // not counted: it owns this object
};

// Before (true) and after (false) a preset replaces the filter's state; the index loaded.
using PresetLoadHook = std::function<void(int32_t index, bool before)>;

class TDxPluginPresets final : public TDxPresets {
public:
    // `owner` answers for the store; `filter` is the plug-in's filter object (not counted: the
    // entry that owns both outlives this); `monikerKey` names the store's key.
    TDxPluginPresets(IUnknown* owner, IUnknown* filter, const std::string& monikerKey,
                     PresetLoadHook hook);
    ComBool Load(int32_t index) override;
    ComBool Save(const char* name) override;
    ComBool Delete(int32_t index) override;

private:
    void Refresh() override;
    TRegistryKey m_key;
    IUnknown* m_filter;
    int32_t m_factoryCount = 0;
    PresetLoadHook m_hook;
};

class TDxPluginListPresets final : public TDxPresets {
public:
    // `list` is the owner and the object whose image is a chain.
    explicit TDxPluginListPresets(IUnknown* list, IPersistStream* image);
    ComBool Load(int32_t index) override;
    ComBool Save(const char* name) override;
    ComBool Delete(int32_t index) override;

private:
    void Refresh() override;
    TRegistryKey m_key;
    IPersistStream* m_image;
};

// Writes the object's image as the value `name` of `key`: a binary value when it fits 256 bytes
// and the name is not empty, else a new file in `directory` (named by MakeTimedFileName, or
// `extension` alone without a prefix) that a text value names. The new image is written in full
// first, the value switched to it next, the file the old value named removed last, so a failed
// save leaves the old preset as it was.
bool SaveObjectToRegistry(IPersistStream* object, TRegistryKey& key, const QString& name,
                          const QString& directory, const QString& prefix,
                          const QString& extension);
// Loads the object from the value: a binary image, or the file a text value names.
bool LoadObjectFromRegistry(IPersistStream* object, const TRegistryKey& key, const QString& name);
// Removes the value, and the file it names; true unless something failed by exception.
bool DeleteObjectFromRegistry(TRegistryKey& key, const QString& name);
// prefix + eight upper-case hexadecimal digits of a millisecond clock + extension, naming no
// file present in `directory`.
QString MakeTimedFileName(const QString& directory, const QString& prefix,
                          const QString& extension);

inline constexpr const char* kPresetsKey = "Software\\DirectShow\\Presets\\";
inline constexpr const char* kChainsKey = "Software\\DirectShow\\Chains";
