// filters/chain/FilterChain.h — the multi-filter chain (filter type 28): Input, up to 20 filter
// nodes, Output, run in series as one filter. A run gives every filter node an in-memory stage
// buffer (output mode 0, no clipping) in the format of what reaches it, begins the filters in
// order, pushes every source block through all nodes, then flushes each node's tail through the
// nodes after it before the next node's own tail. The last filter writes the run's output
// directly. A node failing in Process, in End or in a tail's passage fails the run.
//
// A chain is stored as one preset in the folder "Multifilter": [Multifilter] "Set" lists the 20
// node types (-1 after the last), and node k (Input = 0) keeps its filter's preset keys in the
// section "<its section>_<k>". A stored chain is outside input: an id becomes a node only when
// a filter can be made for it, and no more than 20 filter nodes are ever made.
//
// Node kinds whose filter the factory cannot make (the plug-in node, type 45, whose filter
// lives in its window) are made through a maker registered for their type; without one the
// type is refused like an unknown id. GUI thread only.
#pragma once
#include "FilterGraphObject.h"
#include "engine/WaveFormat.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/SaveParms.h"

#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CFilterChain : public IFilterChainRun {
public:
    static constexpr int kMaxFilterNodes = 20;  // a 21st is refused
    static constexpr int kStoredTypes = 20;     // types in a chain preset's "Set"
    static constexpr int kMaxLoadedIds = 25;    // ids read from a chain preset
    static constexpr int kPluginNodeType = 45;  // keeps its state in the plug-in store
    static constexpr int kStageBlockLength = 4096;
    static constexpr int kFileConversionType = 0;
    static constexpr int kFileConversionModeParam = 3;

    CFilterChain();  // Input and Output, nothing between
    ~CFilterChain() override;
    CFilterChain(const CFilterChain&) = delete;
    CFilterChain& operator=(const CFilterChain&) = delete;

    // Makes the filter of a node kind the factory does not build (null: refused).
    using NodeFilterMaker = std::function<std::unique_ptr<COvFilter>(int type)>;
    void SetNodeFilterMaker(int type, NodeFilterMaker maker);

    // Nodes ----------------------------------------------------------------------------------
    // Input is node 0, Output the last node.
    const std::vector<CFilterGraphObject>& Nodes() const { return m_nodes; }
    CFilterGraphObject& Node(int index) { return m_nodes[size_t(index)]; }
    int NodeCount() const { return int(m_nodes.size()); }
    int FilterNodeCount() const { return NodeCount() - 2; }
    int OutputIndex() const { return NodeCount() - 1; }
    // Makes a node of a type with its filter ("Default" preset loaded, chain-owned, running)
    // and inserts it before node `before` (-1 or an index past Input: before Output). The
    // node's index, or -1 when refused: the chain is full (no message), or no filter can be
    // made for the type (string 16).
    int InsertType(int type, int before = -1);
    // Moves a filter node before another node (Output included); Input and Output stay.
    // The moved node's new index, or -1 when nothing moved.
    int MoveNode(int from, int before);
    // Deletes one filter node and its filter; false for Input, Output or a bad index.
    bool RemoveNode(int index);
    void RemoveFilters();  // every filter node and its filter
    bool IsChainFilter(const COvFilter* filter) const;
    // The node index holding the filter, or -1.
    int IndexOfFilter(const COvFilter* filter) const;
    // The selected node, or -1; selects one node (others deselected; -1 deselects all).
    int SelectedNode() const;
    void SelectNode(int index);
    // Spaces the nodes evenly over the frame that holds them (client coordinates).
    void LayoutNodes(const QRect& frame);
    // Only the filter of this node has its running flag among the nodes of its catalogue row.
    void MakeRunningOfItsRow(int index);
    // The number of a filter node counted from Input = 0 (its caption "%s %d").
    static int NodeNumber(int index) { return index; }

    // Run settings -----------------------------------------------------------------------------
    void SetBypass(bool bypass);  // every node's filter, and the next run's
    bool GetBypass() const { return m_bypass; }
    // The channel mode a run over a source of that width uses: the File Conversion nodes
    // decide the width at every step as CreateBuffers does, so the destination has the width
    // of what the last node writes. Mono sources give kMonoToMono or kMonoToStereo, stereo
    // sources kStereo or the mode of the node that made the audio mono.
    ChannelMode RunChannelMode(int sourceChannels) const override;
    // Enables or disables the edits of every node window (IFilterDialogLink::EnableEdits).
    void EnableNodeDialogs(bool enable);

    // IFilterChainRun ---------------------------------------------------------------------------
    bool CreateBuffers(CWaveBuffer& source, CWaveBuffer& output) override;
    void SetChannelFlags(bool leftOnly, bool rightOnly) override;
    void SetRunContext(const FilterRunContext& run) override;
    bool BeginFilters() override;
    bool ProcessChain() override;
    bool EndFilters() override;
    void DeleteBuffers() override;

    // Presets ------------------------------------------------------------------------------------
    CSaveParms& Store() { return m_store; }
    QString CurrentName() const { return m_currentName; }
    void SetCurrentName(const QString& name) { m_currentName = name; }
    // The node types in chain order, -1 for the rest: what "Set" stores.
    std::vector<int> StoredTypes() const;
    // Writes the node filters of the chain preset `name` (its "Set" written by the caller
    // through the store's combo operations, or by SaveChain). 1 when every node was saved.
    int SaveNodePresets(const QString& name);
    // Saves the whole chain under a name: 1 done, 0 not.
    int SaveChain(const QString& name);
    // Replaces the chain by the stored one: 0 loaded, 1 when the preset cannot be read (the
    // chain is left as it was).
    int LoadChain(const QString& name);
    // Builds the nodes of loaded ids and loads their presets (after LoadPresetInts).
    void BuildFromIds(const int* ids, int count, const QString& name);

private:
    std::unique_ptr<COvFilter> MakeNodeFilter(int type);
    WAVEFORMATEX FormatAfter(const CFilterGraphObject& node, const WAVEFORMATEX& in) const;
    bool PushThrough(size_t from);  // Process of filter nodes from..last, overlaps carried
    bool RunNode(size_t index);
    template <class Act>
    int WithNodeSection(CFilterGraphObject& node, int k, Act act);
    QString NodePresetName(const CFilterGraphObject& node, int k, const QString& name) const;

    std::vector<CFilterGraphObject> m_nodes;
    std::map<int, NodeFilterMaker> m_makers;
    CSaveParms m_store;  // section and folder "Multifilter"
    QString m_currentName = QStringLiteral("Default");
    bool m_bypass = false;
    // The run.
    CWaveBuffer* m_source = nullptr;
    CWaveBuffer* m_output = nullptr;
    size_t m_begun = 0;     // filter nodes (from node 1) whose Begin succeeded
    bool m_failed = false;  // a node failed in this run
};
