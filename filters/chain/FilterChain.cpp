// filters/chain/FilterChain.cpp — the chain's nodes and its editing operations.
#include "FilterChain.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypeTables.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>

namespace {

const QString kChainSection = QStringLiteral("Multifilter");

CFilterGraphObject MakeEndNode(int type, int row)
{
    CFilterGraphObject node;
    node.type = type;
    node.row = row;
    return node;
}

}  // namespace

CFilterChain::CFilterChain()
{
    m_store.SetParmsName(kChainSection);
    m_nodes.push_back(MakeEndNode(kInputNodeType, kCatalogueInputRow));
    m_nodes.push_back(MakeEndNode(kOutputNodeType, kCatalogueOutputRow));
}

CFilterChain::~CFilterChain()
{
    DeleteBuffers();
}

void CFilterChain::SetNodeFilterMaker(int type, NodeFilterMaker maker)
{
    m_makers[type] = std::move(maker);
}

// Only a type the factory builds an object for, or one with a registered maker, makes a node:
// ids that the factory answers without a filter and unknown ids are refused alike.
std::unique_ptr<COvFilter> CFilterChain::MakeNodeFilter(int type)
{
    if (const auto maker = m_makers.find(type); maker != m_makers.end() && maker->second)
        return maker->second(type);
    const FilterEntry* entry = FindFilterEntry(type);
    if (entry == nullptr || entry->outcome != FilterOutcome::kBuild) return nullptr;
    COvFilter* filter = nullptr;
    if (CreateFilter(type, &filter) != 1) return nullptr;
    return std::unique_ptr<COvFilter>(filter);
}

int CFilterChain::InsertType(int type, int before)
{
    if (FilterNodeCount() >= kMaxFilterNodes || type < 0) return -1;
    std::unique_ptr<COvFilter> filter = MakeNodeFilter(type);
    if (!filter) {
        ShowMessageId(kStringCannotCreateFilter, Msg::Ok | Msg::IconWarning);
        return -1;
    }
    filter->SetChainOwned(true);
    if (type != kPluginNodeType) filter->LoadPreset(QStringLiteral("Default"));
    filter->SetRunning(true);
    CFilterGraphObject node;
    node.type = type;
    node.row = CatalogueRowOfType(type);
    node.y = m_nodes[1].y;  // the first node after Input gives the line
    node.filter = std::move(filter);
    const int at = (before < 1 || before > OutputIndex()) ? OutputIndex() : before;
    m_nodes.insert(m_nodes.begin() + at, std::move(node));
    MakeRunningOfItsRow(at);
    return at;
}

int CFilterChain::MoveNode(int from, int before)
{
    if (from < 1 || from >= OutputIndex() || before < 1 || before > OutputIndex()) return -1;
    if (before == from || before == from + 1) return from;
    CFilterGraphObject node = std::move(m_nodes[size_t(from)]);
    m_nodes.erase(m_nodes.begin() + from);
    const int at = before > from ? before - 1 : before;
    m_nodes.insert(m_nodes.begin() + at, std::move(node));
    return at;
}

bool CFilterChain::RemoveNode(int index)
{
    if (index < 1 || index >= OutputIndex()) return false;
    m_nodes.erase(m_nodes.begin() + index);
    return true;
}

void CFilterChain::RemoveFilters()
{
    DeleteBuffers();
    m_nodes.erase(m_nodes.begin() + 1, m_nodes.begin() + OutputIndex());
}

bool CFilterChain::IsChainFilter(const COvFilter* filter) const
{
    return IndexOfFilter(filter) >= 0;
}

int CFilterChain::IndexOfFilter(const COvFilter* filter) const
{
    if (filter == nullptr) return -1;
    for (int i = 0; i < NodeCount(); ++i)
        if (m_nodes[size_t(i)].filter.get() == filter) return i;
    return -1;
}

int CFilterChain::SelectedNode() const
{
    for (int i = 0; i < NodeCount(); ++i)
        if (m_nodes[size_t(i)].selected) return i;
    return -1;
}

void CFilterChain::SelectNode(int index)
{
    for (int i = 0; i < NodeCount(); ++i) m_nodes[size_t(i)].selected = i == index;
}

void CFilterChain::LayoutNodes(const QRect& frame)
{
    const QRect inner = frame.adjusted(2, 2, -2, -2);
    const int n = NodeCount();
    const int spacing = (inner.width() - 41) / (n - 1);
    const int middle = inner.center().y() - 16;
    for (int i = 0; i < n; ++i) {
        m_nodes[size_t(i)].x = inner.left() + 3 + i * spacing;
        m_nodes[size_t(i)].y = middle;
    }
}

void CFilterChain::MakeRunningOfItsRow(int index)
{
    const CFilterGraphObject& chosen = m_nodes[size_t(index)];
    for (CFilterGraphObject& node : m_nodes)
        if (node.filter && node.row == chosen.row) node.filter->SetRunning(&node == &chosen);
}

void CFilterChain::SetBypass(bool bypass)
{
    m_bypass = bypass;
    for (CFilterGraphObject& node : m_nodes)
        if (node.filter) node.filter->SetBypass(bypass);
}

void CFilterChain::EnableNodeDialogs(bool enable)
{
    for (CFilterGraphObject& node : m_nodes)
        if (node.filter && node.filter->GetDialog()) node.filter->GetDialog()->EnableEdits(enable);
}

std::vector<int> CFilterChain::StoredTypes() const
{
    std::vector<int> types(size_t(kStoredTypes), -1);
    for (int i = 1; i < OutputIndex() && i <= kStoredTypes; ++i)
        types[size_t(i - 1)] = m_nodes[size_t(i)].type;
    return types;
}
