// filters/chain/FilterChainPresets.cpp — chain presets: the node types under [Multifilter] and
// each node's own preset keys in the section "<its section>_<k>" of the same file.
#include "FilterChain.h"

#include "dxadapter/PluginNodeChainName.h"
#include "filters/framework/FilterTypeTables.h"

#include <algorithm>
#include <array>

namespace {

const QString kChainFolder = QStringLiteral("Multifilter");

}  // namespace

template <class Act>
int CFilterChain::WithNodeSection(CFilterGraphObject& node, int k, Act act)
{
    COvFilter& filter = *node.filter;
    const QString own = filter.GetSectionName();
    filter.SetSectionName(QStringLiteral("%1_%2").arg(own).arg(k));
    filter.SetPresetFolder(kChainFolder);
    const int result = act(filter);
    filter.SetSectionName(own);
    filter.ResetPresetFolder();
    return result;
}

// A plug-in node keeps its state in the plug-in library's store under a name of its own.
QString CFilterChain::NodePresetName(const CFilterGraphObject& node, int k,
                                     const QString& name) const
{
    if (node.type != kPluginNodeType) return name;
    return PluginNodeChainName(k, name);
}

int CFilterChain::SaveNodePresets(const QString& name)
{
    int saved = 1;
    for (int k = 1; k < OutputIndex() && k <= kStoredTypes; ++k) {
        CFilterGraphObject& node = m_nodes[size_t(k)];
        const QString nodeName = NodePresetName(node, k, name);
        if (!WithNodeSection(node, k, [&](COvFilter& f) { return f.SavePreset(nodeName); }))
            saved = 0;
    }
    return saved;
}

int CFilterChain::SaveChain(const QString& name)
{
    const std::vector<int> types = StoredTypes();
    if (!m_store.SavePresetInts(name, types.data(), int(types.size()))) return 0;
    m_currentName = name;
    return SaveNodePresets(name);
}

int CFilterChain::LoadChain(const QString& name)
{
    std::array<int, kMaxLoadedIds> ids{};
    int count = kMaxLoadedIds;
    if (m_store.LoadPresetInts(name, ids.data(), count) != 0) return 1;
    BuildFromIds(ids.data(), count, name);
    return 0;
}

void CFilterChain::BuildFromIds(const int* ids, int count, const QString& name)
{
    m_currentName = name;
    RemoveFilters();
    for (int i = 0; i < std::min(count, int(kMaxLoadedIds)); ++i)
        if (ids[i] >= 0) InsertType(ids[i]);
    for (int k = 1; k < OutputIndex(); ++k) {
        CFilterGraphObject& node = m_nodes[size_t(k)];
        const QString nodeName = NodePresetName(node, k, name);
        WithNodeSection(node, k, [&](COvFilter& f) { return f.LoadPreset(nodeName); });
    }
}
