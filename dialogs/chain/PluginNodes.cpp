// dialogs/chain/PluginNodes.cpp — see PluginNodes.h.
#include "PluginNodes.h"

#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/PlugInsWindow.h"
#include "dxadapter/DxPlgEngineIntf.h"
#include "dxadapter/PluginNodeChainName.h"
#include "filters/framework/FilterFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"

#include <algorithm>

namespace {

const QString kPluginNodeDefaultChain = QStringLiteral("Default");

std::vector<PluginPaletteEntry> InstalledPluginEntries()
{
    std::vector<PluginPaletteEntry> entries;
    ComPtr<IDxPluginEnumerator> installed;
    CallCreatePluginEnumerator(installed.Receive(), nullptr);
    for (int32_t i = 0; installed && i < installed->GetCount(); ++i) {
        ComPtr<IMoniker> moniker;
        installed->GetMoniker(moniker.Receive(), i);
        const QString name =
            QString::fromStdString(ReadMonikerProperty(moniker.Get(), u"FriendlyName", nullptr));
        const QString display =
            QString::fromStdString(GetMonikerDisplayName(moniker.Get(), nullptr));
        if (!display.isEmpty())
            entries.push_back({QStringLiteral("LADSPA: %1").arg(name), display, QString()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

std::vector<PluginPaletteEntry> SavedChainEntries()
{
    std::vector<PluginPaletteEntry> entries;
    ComPtr<IDxPluginEngine> engine;
    CallCreatePluginEngine(engine.Receive());
    ComPtr<IDxPluginList> list;
    if (engine) engine->GetPluginList(list.Receive());
    ComPtr<IDxPresets> chains = list.As<IDxPresets>();
    for (int32_t i = 0; chains && i < chains->GetCount(); ++i) {
        char name[257] = {};
        chains->GetName(i, name, 256);
        const QString chain = QString::fromUtf8(name);
        if (chain.isEmpty() || IsPluginNodeChainName(chain)) continue;
        entries.push_back({QStringLiteral("LADSPA Chain: %1").arg(chain), QString(), chain});
    }
    return entries;
}

}  // namespace

namespace PluginNodes {

std::vector<PluginPaletteEntry> PaletteEntries()
{
    std::vector<PluginPaletteEntry> entries = InstalledPluginEntries();
    for (PluginPaletteEntry& chain : SavedChainEntries()) entries.push_back(std::move(chain));
    return entries;
}

std::unique_ptr<COvFilter> MakeFilter()
{
    COvFilter* made = nullptr;
    if (CreateFilter(CDirectXEnum::kType, &made) != 1 || made == nullptr) return nullptr;
    std::unique_ptr<COvFilter> filter(made);
    // Chain-owned before its window sees it: the window is the node's, not the menu's.
    filter->SetChainOwned(true);
    if (EnsureWindow(*filter) == nullptr) return nullptr;
    return filter;
}

CDirectXEnum* EnsureWindow(COvFilter& filter)
{
    if (auto* open = dynamic_cast<CDirectXEnum*>(filter.GetDialog())) return open;
    auto* window =
        dynamic_cast<CDirectXEnum*>(CreatePrivateFilterDialog(CDirectXEnum::kType, &filter, {}));
    if (window == nullptr) return nullptr;
    filter.LoadPreset(kPluginNodeDefaultChain);  // a new engine starts as a new window's does
    return window;
}

bool Apply(COvFilter& filter, const PluginPaletteEntry& entry)
{
    CDirectXEnum* window = EnsureWindow(filter);
    if (window == nullptr) return false;
    if (!entry.plugin.isEmpty()) return window->UsePlugin(entry.plugin);
    if (!entry.chain.isEmpty()) return filter.LoadPreset(entry.chain) == 0;
    return true;
}

}  // namespace PluginNodes
