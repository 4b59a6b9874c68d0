// filters/chain/FilterChainRun.cpp — the chain's run: stage buffers, begin, the block loop over
// all nodes, the tails, and freeing the stage buffers.
#include "FilterChain.h"

#include "engine/RunGlobals.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"

#include <algorithm>

namespace {

// File Conversion modes that widen mono to stereo, and that narrow stereo to mono. The sum and
// difference mode keeps stereo, as the run driver's own channel modes do.
bool ChainModeWidens(ChannelMode mode)
{
    return mode == ChannelMode::kMonoToStereo;
}

bool ChainModeNarrows(ChannelMode mode)
{
    return mode == ChannelMode::kSum || mode == ChannelMode::kLeftOnly ||
           mode == ChannelMode::kRightOnly || mode == ChannelMode::kDifference;
}

WAVEFORMATEX ChainFormatWithChannels(WAVEFORMATEX format, int channels)
{
    const int bytesPerSample = (format.wBitsPerSample + 7) / 8;
    format.nChannels = uint16_t(channels);
    format.nBlockAlign = uint16_t(bytesPerSample * channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

}  // namespace

WAVEFORMATEX CFilterChain::FormatAfter(const CFilterGraphObject& node, const WAVEFORMATEX& in) const
{
    if (node.type != kFileConversionType || !node.filter) return in;
    const ChannelMode mode = ChannelMode(node.filter->GetParams()[kFileConversionModeParam]);
    if (in.nChannels == 1 && ChainModeWidens(mode)) return ChainFormatWithChannels(in, 2);
    if (in.nChannels == 2 && ChainModeNarrows(mode)) return ChainFormatWithChannels(in, 1);
    return in;
}

ChannelMode CFilterChain::RunChannelMode(int sourceChannels) const
{
    WAVEFORMATEX format{};
    format.nChannels = uint16_t(sourceChannels < 2 ? 1 : 2);
    format.wBitsPerSample = 16;
    ChannelMode narrowingMode = ChannelMode::kSum;
    for (const CFilterGraphObject& node : m_nodes) {
        const WAVEFORMATEX next = FormatAfter(node, format);
        if (next.nChannels < format.nChannels)
            narrowingMode = ChannelMode(node.filter->GetParams()[kFileConversionModeParam]);
        format = next;
    }
    if (sourceChannels < 2)
        return format.nChannels == 2 ? ChannelMode::kMonoToStereo : ChannelMode::kMonoToMono;
    return format.nChannels == 2 ? ChannelMode::kStereo : narrowingMode;
}

bool CFilterChain::CreateBuffers(CWaveBuffer& source, CWaveBuffer& output)
{
    DeleteBuffers();
    m_source = &source;
    m_output = &output;
    if (FilterNodeCount() == 0) {
        m_nodes.back().output = &output;
        return true;
    }
    CWaveBuffer* previous = &source;
    for (int i = 1; i < OutputIndex(); ++i) {
        CFilterGraphObject& node = m_nodes[size_t(i)];
        node.input = previous;
        if (i + 1 == OutputIndex()) {
            node.output = &output;  // the last filter writes the run's output
            break;
        }
        node.ownedOutput = std::make_unique<CWaveBuffer>(kStageBlockLength, kStageBlockLength);
        CWaveBuffer& stage = *node.ownedOutput;
        stage.SetFormat(FormatAfter(node, previous->GetWaveFormat()));
        stage.SetOutputMode(kOutputBlock);
        stage.SetOverlapLength(std::max(node.filter->GetHistoryLength(), 0));
        stage.SetLookahead(std::max(node.filter->GetLookahead(), 0));
        stage.ClearBlock();
        stage.ResetReadPosition();
        stage.ResetWritePosition();
        stage.EnableClipping(false);  // only the destination clips
        node.output = &stage;
        previous = &stage;
    }
    return true;
}

void CFilterChain::SetChannelFlags(bool leftOnly, bool rightOnly)
{
    for (CFilterGraphObject& node : m_nodes)
        if (node.filter) node.filter->SetChannelFlags(leftOnly, rightOnly);
}

void CFilterChain::SetRunContext(const FilterRunContext& run)
{
    for (CFilterGraphObject& node : m_nodes)
        if (node.filter) node.filter->SetRunContext(run);
}

bool CFilterChain::BeginFilters()
{
    m_begun = 0;
    m_failed = false;
    for (int i = 1; i < OutputIndex(); ++i) {
        CFilterGraphObject& node = m_nodes[size_t(i)];
        node.filter->SetBypass(m_bypass);
        if (!node.filter->Begin(*node.input, *node.output)) {
            m_failed = true;
            EndFilters();  // ends those that began; the refusing filter frees its half
            node.filter->End(*node.input, *node.output);
            return false;
        }
        m_begun = size_t(i);
        CWaveBuffer& in = *node.input;
        in.SetOverlapLength(std::max(node.filter->GetHistoryLength(), 0));
        in.ClearBlock();
        in.ResetReadPosition();
        in.ResetWritePosition();
    }
    return true;
}

// One node's Process; a stage buffer it read then keeps its history for the next block (the
// run's source keeps its own through the block reader, which also keeps the window alive once a
// block: the nodes add no message pumping of their own).
bool CFilterChain::RunNode(size_t index)
{
    CFilterGraphObject& node = m_nodes[index];
    const bool done = node.filter->Process(*node.input, *node.output) != 0;
    if (index > 1) node.input->KeepOverlap();
    return done;
}

bool CFilterChain::PushThrough(size_t from)
{
    for (size_t i = from; i <= m_begun; ++i) {
        if (!RunNode(i)) {
            if (!g_bAbort) m_failed = true;
            return false;
        }
    }
    return true;
}

bool CFilterChain::ProcessChain()
{
    CWaveBuffer& source = *m_source;
    int32_t* historyCursor = nullptr;
    int32_t* sourceCursor = nullptr;
    if (FilterNodeCount() == 0) {
        while (source.ReadNextBlockWith(0, 0, historyCursor, sourceCursor) == 0) {
            const int count = int(source.GetWritePointer() - source.GetBlockStart());
            if (!m_output->WriteSampleRun(source.GetBlockStart(), count)) {
                m_failed = !g_bAbort;
                return !m_failed;
            }
        }
        return true;
    }
    int history = 0, lookahead = 0;
    for (int i = 1; i < OutputIndex(); ++i) {
        history = std::max(history, m_nodes[size_t(i)].filter->GetHistoryLength());
        lookahead = std::max(lookahead, m_nodes[size_t(i)].filter->GetLookahead());
    }
    EnableNodeDialogs(false);
    while (source.ReadNextBlockWith(history, lookahead, historyCursor, sourceCursor) == 0)
        if (!PushThrough(1)) break;
    EnableNodeDialogs(true);
    return !m_failed;
}

// Node by node: its End writes what it held back, every node after it processes that before
// the next node's own tail. Every node that began is ended, even after a failure; nothing more
// passes downstream after one.
bool CFilterChain::EndFilters()
{
    for (size_t i = 1; i <= m_begun; ++i) {
        CFilterGraphObject& node = m_nodes[i];
        if (!node.filter->End(*node.input, *node.output) && !g_bAbort) m_failed = true;
        if (i > 1) node.input->KeepOverlap();
        if (!m_failed && !g_bAbort) PushThrough(i + 1);
    }
    m_begun = 0;
    return !m_failed;
}

void CFilterChain::DeleteBuffers()
{
    for (CFilterGraphObject& node : m_nodes) {
        node.ownedOutput.reset();
        node.input = nullptr;
        node.output = nullptr;
    }
}
