// dxadapter/PluginEnumerator.h — the installed plug-ins the editor may offer (TPluginEnumerator):
// the LADSPA plug-ins the adapter can run (the media-object category), then the audio filters of
// the class registry, each kept only when it shows a property page. Deciding that means making
// the plug-in, so every decision is remembered in a classification cache: by default
// TRegistryEnumeratorCache, integer values of the machine key
// "Software\DirectShow\DxEngineCache\Classifications" named by each plug-in's moniker key.
#pragma once
#include "DxPlgEngineIntf.h"
#include "Registry.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"

#include <vector>

enum PluginClass : int32_t { kClassUnknown = 0, kClassInclude = 1, kClassExclude = 2 };

// Integer values under a base key; a path's last backslash separates key and value name.
class TVRegistry {
public:
    TVRegistry(RegistryHive hive, QString basePath);
    int ReadInteger(const QString& path, int defaultValue) const;
    void WriteInteger(const QString& path, int value);
    void DeleteKey(const QString& subPath);

private:
    TRegistryKey KeyOf(const QString& path, QString* valueName) const;
    RegistryHive m_hive;
    QString m_base;
};

class TRegistryEnumeratorCache final : public CComObjectCount, public IPluginEnumeratorCache {
public:
    TRegistryEnumeratorCache();
    COM_OBJECT_IUNKNOWN(TRegistryEnumeratorCache, IPluginEnumeratorCache)
    void Clear() override;
    int32_t GetClass(IMoniker* plugin) override;
    void SetClass(IMoniker* plugin, int32_t pluginClass) override;

private:
    TVRegistry m_registry;
};

class TPluginEnumerator final : public CComObjectCount, public IDxPluginEnumerator {
public:
    COM_OBJECT_IUNKNOWN(TPluginEnumerator, IDxPluginEnumerator)
    void GetCache(IPluginEnumeratorCache** result) override;
    // Nil means a new registry cache. Enumerates again.
    void SetCache(IPluginEnumeratorCache* cache) override;
    int32_t GetCount() override { return int32_t(m_accepted.size()); }
    void GetMoniker(IMoniker** result, int32_t index) override;

private:
    void Classify(const std::vector<ComPtr<IMoniker>>& candidates);
    ComPtr<IPluginEnumeratorCache> m_cache;
    std::vector<ComPtr<IMoniker>> m_accepted;
};

// Whether the plug-in is offered: not one of the excluded classes, and it names a page.
int32_t ClassifyPlugin(IMoniker* plugin);
