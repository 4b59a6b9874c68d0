// filters/composite/CompositeFilter.cpp — stages, stage buffers and the drain.
#include "CompositeFilter.h"

#include "engine/WaveBuffer.h"
#include "filters/noise/ContNoiseFilter.h"

#include <algorithm>
#include <cassert>

namespace {

// Room for what the last stage writes in one call (a whole noise-filter frame and more).
constexpr int kTailBlock = 20480, kTailHistory = 16384;

}  // namespace

CCompositeFilter::CCompositeFilter(int history, int lookahead)
    : m_history(history), m_lookahead(lookahead), m_baseHistory(history), m_baseLookahead(lookahead)
{
}

CCompositeFilter::~CCompositeFilter() = default;

void CCompositeFilter::AddBuffer(int blockLength, int historyLength, int minOverlap)
{
    m_buffers.push_back({std::make_unique<CWaveBuffer>(blockLength, historyLength), minOverlap});
}

std::vector<COvFilter*> CCompositeFilter::Pipeline() const
{
    std::vector<COvFilter*> stages;
    for (const auto& stage : m_stages) stages.push_back(stage.get());
    return stages;
}

void CCompositeFilter::SetBypass(bool bypass)
{
    COvFilter::SetBypass(bypass);
    for (const auto& stage : m_stages) stage->SetBypass(bypass);
}

// Same format as the run's input, samples kept in its own block, no clipping between stages
// (intermediate values may exceed 24 bits), and nothing of an earlier run left in it.
void CCompositeFilter::PrepareBuffer(CWaveBuffer& buffer, const CWaveBuffer& input)
{
    buffer.SetFormat(input.GetWaveFormat());
    buffer.SetOutputMode(kOutputBlock);
    buffer.ClearBlock();
    buffer.ResetReadPosition();
    buffer.ResetWritePosition();
    buffer.SetFinalBlock(false);
    buffer.EnableClipping(false);
}

// Each buffer carries as much history as the stages on either side of it ask for (known once
// they have begun), within what the buffer can hold.
void CCompositeFilter::SettleOverlaps()
{
    for (std::size_t i = 0; i + 1 < m_pipeline.size(); ++i) {
        COvFilter* writer = m_pipeline[i];
        COvFilter* reader = m_pipeline[i + 1];
        CWaveBuffer& buffer = *m_buffers[i].buffer;
        const int room = int(buffer.GetBlockStart() - buffer.GetArrayStart());
        const int overlap = std::max(
            {m_buffers[i].minOverlap, writer->GetHistoryLength(), reader->GetHistoryLength()});
        buffer.SetOverlapLength(std::clamp(overlap, 0, room));
        buffer.SetLookahead(std::max({writer->GetLookahead(), reader->GetLookahead(), 0}));
    }
}

CWaveBuffer& CCompositeFilter::InputOf(std::size_t stage, CWaveBuffer& input)
{
    return stage == 0 ? input : *m_buffers[stage - 1].buffer;
}

CWaveBuffer& CCompositeFilter::OutputOf(std::size_t stage, CWaveBuffer& output)
{
    if (stage + 1 < m_pipeline.size()) return *m_buffers[stage].buffer;
    return m_keepChannel ? *m_tail : output;
}

void CCompositeFilter::SetRunContext(const FilterRunContext& run)
{
    COvFilter::SetRunContext(run);
    for (const auto& stage : m_stages) stage->SetRunContext(run);
}

int CCompositeFilter::Begin(CWaveBuffer& input, CWaveBuffer& output)
{
    m_pipeline = Pipeline();
    assert(!m_pipeline.empty() && m_buffers.size() + 1 >= m_pipeline.size());
    m_dwLastReport.Reset();
    m_dry.clear();
    m_forwarded = 0;
    const bool stereo = input.GetChannels() == 2;
    m_keepChannel = stereo && (m_bLeftOnly || m_bRightOnly);
    for (std::size_t i = 0; i + 1 < m_pipeline.size(); ++i)
        PrepareBuffer(*m_buffers[i].buffer, input);
    if (m_keepChannel) {
        if (!m_tail) m_tail = std::make_unique<CWaveBuffer>(kTailBlock, kTailHistory);
        PrepareBuffer(*m_tail, input);
    }
    m_begun = 0;
    for (std::size_t i = 0; i < m_pipeline.size(); ++i) {
        if (!m_pipeline[i]->Begin(InputOf(i, input), OutputOf(i, output))) {
            m_begun = i;  // End ends the stages that began and drains nothing
            m_failed = true;
            return 0;
        }
    }
    m_begun = m_pipeline.size();
    m_failed = false;
    SettleOverlaps();
    m_history = std::max(m_baseHistory, m_pipeline.front()->GetHistoryLength());
    m_lookahead = std::max(m_baseLookahead, m_pipeline.front()->GetLookahead());
    return 1;
}

// One stage's Process; its input buffer then keeps its history for the next block (the run's
// own input is the block loop's to keep).
bool CCompositeFilter::RunStage(std::size_t stage, CWaveBuffer& input, CWaveBuffer& output)
{
    const bool done = m_pipeline[stage]->Process(InputOf(stage, input), OutputOf(stage, output));
    if (stage > 0) InputOf(stage, input).KeepOverlap();
    return done;
}

void CCompositeFilter::QueueSkippedChannel(const CWaveBuffer& input)
{
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = input.GetWritePointer() - x;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const bool left = i % 2 == 0;
        if ((left && m_bRightOnly) || (!left && m_bLeftOnly)) m_dry.push_back(x[i]);
    }
}

bool CCompositeFilter::ForwardTail(CWaveBuffer& output)
{
    const int32_t* y = m_tail->GetBlockStart();
    const std::ptrdiff_t count = m_tail->GetWritePointer() - y;
    for (std::ptrdiff_t i = 0; i < count; ++i, ++m_forwarded) {
        const bool left = m_forwarded % 2 == 0;
        const bool skipped = (left && m_bRightOnly) || (!left && m_bLeftOnly);
        int32_t s = y[i];
        if (skipped && !m_dry.empty()) {
            s = m_dry.front();
            m_dry.pop_front();
        }
        if (!output.WriteSample(s)) return false;
    }
    m_tail->ResetReadPosition();
    m_tail->ResetWritePosition();
    return true;
}

int CCompositeFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_failed) return 0;
    if (m_keepChannel) QueueSkippedChannel(input);
    for (std::size_t i = 0; i < m_pipeline.size(); ++i) {
        if (!RunStage(i, input, output)) {
            m_failed = true;
            return 0;
        }
    }
    if (m_keepChannel && !ForwardTail(output)) {
        m_failed = true;
        return 0;
    }
    AfterBlock();
    return 1;
}

// Stage by stage: its End writes what it held back, every later stage processes it. Every stage
// that began is ended, even after a failure; nothing more is processed after one.
int CCompositeFilter::End(CWaveBuffer& input, CWaveBuffer& output)
{
    bool ok = !m_failed;
    for (std::size_t i = 0; i < m_begun; ++i) {
        ok = m_pipeline[i]->End(InputOf(i, input), OutputOf(i, output)) != 0 && ok;
        if (i > 0) InputOf(i, input).KeepOverlap();
        for (std::size_t j = i + 1; ok && j < m_begun && m_begun == m_pipeline.size(); ++j)
            ok = RunStage(j, input, output);
        if (ok && m_keepChannel && m_begun == m_pipeline.size()) ok = ForwardTail(output);
    }
    m_begun = 0;
    m_dry.clear();
    return ok ? 1 : 0;
}

template <class Act>
int CCompositeFilter::WithStage(COvFilter& stage, int number, Act act)
{
    const QString own = stage.GetSectionName();
    stage.SetSectionName(QStringLiteral("%1_%2").arg(own).arg(number));
    stage.SetPresetFolder(m_strSection);
    stage.SetPrefix(m_strPrefix);
    const int result = act();
    stage.SetSectionName(own);
    stage.ResetPresetFolder();
    return result;
}

int CCompositeFilter::SaveStage(COvFilter& stage, int number, const QString& name)
{
    return WithStage(stage, number, [&] { return stage.SavePreset(name); });
}

int CCompositeFilter::LoadStage(COvFilter& stage, int number, const QString& name)
{
    return WithStage(stage, number, [&] { return stage.LoadPreset(name); });
}

void CCompositeFilter::StartWithoutNoisePrint(CContNoiseFilter& stage)
{
    if (stage.HasNoisePrint()) return;
    const int bins = CContNoiseFilter::ClampBins(stage.GetParams()[CContNoiseFilter::kBins]);
    const std::vector<double> zeros(std::size_t(bins), 0.0);
    stage.SetNoisePrint(zeros.data(), zeros.data(), bins, false);
}
