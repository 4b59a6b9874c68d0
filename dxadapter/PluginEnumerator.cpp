// dxadapter/PluginEnumerator.cpp — enumeration, classification and the registry cache.
#include "PluginEnumerator.h"

#include "PluginList.h"
#include "ladspa/LadspaPlugin.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/PluginIntf.h"
#include "platform/com/TaskMemory.h"

#include <algorithm>

namespace {

constexpr const char* kClassificationsPath = "DxEngineCache\\Classifications";

// Classes never offered, whatever pages they name.
constexpr GUID kExcludedClasses[] = {
    MakeGuid("{6A08CF80-0E18-11CF-A24D-0020AFD79767}"),
    MakeGuid("{F8388A40-D5BB-11D0-BE5A-0080C706568E}"),
    MakeGuid("{022B8142-0946-11CF-BCB1-444553540000}"),
    MakeGuid("{08AF6540-4F21-11CF-AACB-0020AF0B99A3}"),
    MakeGuid("{52B63860-DC93-11CE-A099-00AA00479A58}"),
};

bool EnumIsExcludedClass(const std::string& clsidText)
{
    GUID clsid;
    if (!ParseGuid(clsidText, &clsid)) return false;
    return std::find(std::begin(kExcludedClasses), std::end(kExcludedClasses), clsid) !=
           std::end(kExcludedClasses);
}

bool EnumNamesAPage(IMoniker* plugin)
{
    ComPtr<IBindCtx> context = ComPtr<IBindCtx>::Adopt(CreateBindCtx());
    ComPtr<ISpecifyPropertyPages> pages;
    if (!Succeeded(plugin->BindToObject(context.Get(), nullptr, ISpecifyPropertyPages::kIid,
                                        reinterpret_cast<void**>(pages.Receive()))) ||
        !pages)
        return false;
    CAUUID named;
    const HRESULT hr = pages->GetPages(&named);
    CoTaskMemFree(named.pElems);
    return Succeeded(hr) && named.cElems > 0;
}

std::vector<ComPtr<IMoniker>> EnumLadspaMonikers()
{
    std::vector<ComPtr<IMoniker>> monikers;
    for (const std::string& name : InstalledLadspaPlugins()) {
        try {
            monikers.push_back(ParseMonikerDisplayName(name, nullptr));
        } catch (...) {
            // a name no parser takes is left out
        }
    }
    return monikers;
}

}  // namespace

int32_t ClassifyPlugin(IMoniker* plugin)
{
    try {
        if (EnumIsExcludedClass(ReadMonikerProperty(plugin, u"CLSID", nullptr)))
            return kClassExclude;
        return EnumNamesAPage(plugin) ? kClassInclude : kClassExclude;
    } catch (...) {
        return kClassExclude;
    }
}

TVRegistry::TVRegistry(RegistryHive hive, QString basePath)
    : m_hive(hive), m_base(std::move(basePath))
{
}

TRegistryKey TVRegistry::KeyOf(const QString& path, QString* valueName) const
{
    const qsizetype slash = path.lastIndexOf('\\');
    *valueName = path.mid(slash + 1);
    return TRegistryKey(m_hive, slash < 0 ? m_base : m_base + '\\' + path.left(slash));
}

int TVRegistry::ReadInteger(const QString& path, int defaultValue) const
{
    QString name;
    const RegistryValue v = KeyOf(path, &name).Read(name);
    return v.type == RegistryValue::Integer ? v.integer : defaultValue;
}

void TVRegistry::WriteInteger(const QString& path, int value)
{
    QString name;
    KeyOf(path, &name).WriteInteger(name, value);
}

void TVRegistry::DeleteKey(const QString& subPath)
{
    QString path = subPath;
    while (path.endsWith('\\')) path.chop(1);
    TRegistryKey(m_hive, m_base + '\\' + path).DeleteKey();
}

TRegistryEnumeratorCache::TRegistryEnumeratorCache()
    : m_registry(RegistryHive::LocalMachine, QStringLiteral("Software\\DirectShow"))
{
}

void TRegistryEnumeratorCache::Clear()
{
    m_registry.DeleteKey(QLatin1String(kClassificationsPath));
}

int32_t TRegistryEnumeratorCache::GetClass(IMoniker* plugin)
{
    const QString key = QString::fromStdString(GetMonikerKey(plugin, nullptr));
    return m_registry.ReadInteger(QLatin1String(kClassificationsPath) + '\\' + key, kClassUnknown);
}

void TRegistryEnumeratorCache::SetClass(IMoniker* plugin, int32_t pluginClass)
{
    const QString key = QString::fromStdString(GetMonikerKey(plugin, nullptr));
    m_registry.WriteInteger(QLatin1String(kClassificationsPath) + '\\' + key, pluginClass);
}

void TPluginEnumerator::GetCache(IPluginEnumeratorCache** result)
{
    AssignInterface(result, m_cache.Get());
}

void TPluginEnumerator::SetCache(IPluginEnumeratorCache* cache)
{
    m_cache = cache ? ComPtr<IPluginEnumeratorCache>::Share(cache)
                    : ComPtr<IPluginEnumeratorCache>::Adopt(new TRegistryEnumeratorCache);
    m_accepted.clear();
    // Each source is guarded alone: a failure ends that source, what was accepted stays.
    try {
        Classify(EnumLadspaMonikers());
    } catch (...) {
    }
    try {
        Classify(RegisteredFilterMonikers());
    } catch (...) {
    }
}

void TPluginEnumerator::Classify(const std::vector<ComPtr<IMoniker>>& candidates)
{
    for (const ComPtr<IMoniker>& moniker : candidates) {
        int32_t pluginClass = m_cache->GetClass(moniker.Get());
        if (pluginClass == kClassUnknown) {
            pluginClass = ClassifyPlugin(moniker.Get());
            m_cache->SetClass(moniker.Get(), pluginClass);
        }
        if (pluginClass == kClassInclude) m_accepted.push_back(moniker);
    }
}

void TPluginEnumerator::GetMoniker(IMoniker** result, int32_t index)
{
    IMoniker* moniker =
        index >= 0 && index < GetCount() ? m_accepted[size_t(index)].Get() : nullptr;
    AssignInterface(result, moniker);
}
