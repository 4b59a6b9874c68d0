// filters/clicks/DeClipperFilter.cpp — plateau detection per sample, repair per run, output in
// frame order. Repairs are made in the input block (the block loop carries them into the next
// block's history), so held samples leave repaired.
#include "DeClipperFilter.h"

#include "ClickDialogLinks.h"
#include "dsp/Bezier.h"
#include "dsp/GapInterpolation.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kRepairMax = 8388352;
constexpr int kRepairMin = -8388353;
constexpr int kMinRun = 2;             // a repair needs at least two held samples
constexpr int kPredictContext = 4096;  // mono prediction context each side, frames

// A clipped sample's true value lay at or beyond the level it was clipped to, on the same
// side of zero: a repair that lands on the inner side of the held value is further from the
// recording than the damage it replaces, so the held value stays there.
int32_t NotInsideClip(int32_t repaired, int32_t held)
{
    if (held > 0) return std::max(repaired, held);
    if (held < 0) return std::min(repaired, held);
    return repaired;
}

}  // namespace

CDeClipperFilter::CDeClipperFilter()
{
    m_nParam[kThreshold] = kRanges[kThreshold].def;
    m_nParam[kStrength] = kRanges[kStrength].def;
    SetIdentity(kType, "DeClipper", "DeClipper");
}

void CDeClipperFilter::DeriveWorkingValues(const CWaveBuffer& input)
{
    m_bChanged = false;
    const double clipMax = input.GetClipMax();
    m_clipLevel = int64_t(m_nParam[kThreshold] / 100.0 * clipMax);
    m_slopeLimit = int64_t(clipMax * m_nParam[kSlope] / 50000.0);
    m_strength = std::clamp(int(m_nParam[kStrength]), 1, kMaxStrength);
    m_predict = m_nParam[kPredict] != 0;
}

int CDeClipperFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = input.GetChannels() == 2 ? 2 : 1;
    m_rate = std::max(input.GetSampleRate(), 1);
    m_historyWords = m_channels == 2 ? 2048 : 4096;
    m_nClipsFixed = 0;
    m_nextFrame = m_written = 0;
    m_state = {};
    m_span.Reset(CBlockSpan::FirstRealIndex(input, m_historyWords, RunContext()));
    m_report.Reset();
    m_work.assign(size_t(2 * kMaxStrength + kMaxRun + 8), 0);
    m_held.reserve(size_t(kMaxRun + 1));  // no allocation while running
    m_bChanged = true;
    return 1;
}

int CDeClipperFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(input);
    m_span.Advance(input, m_historyWords, GetLookahead(), RunContext());
    const int64_t blockEndFrame = m_span.BlockEnd() / m_channels;
    for (; m_nextFrame < blockEndFrame; ++m_nextFrame) {
        const int64_t f = m_nextFrame;
        int64_t held = f + 1;  // first frame some channel still holds
        for (int ch = 0; ch < m_channels; ++ch) {
            Channel& c = m_state[size_t(ch)];
            const int64_t a = std::llabs(int64_t(Sample(f, ch)));
            if (!m_bBypass && a > m_clipLevel && std::llabs(c.prevMag - a) < m_slopeLimit &&
                c.run < kMaxRun) {
                ++c.run;
            } else {
                if (!m_bBypass && c.run >= kMinRun && Repair(ch, f, c.run)) ++m_nClipsFixed;
                c.run = 0;
            }
            c.prevMag = a;
            held = std::min(held, f + 1 - c.run);
        }
        if (!Release(held, output)) return 0;
    }
    if (m_pDialog && m_report.Due()) {
        if (auto* link = dynamic_cast<IClipsFixedLink*>(m_pDialog))
            link->ShowClipsFixed(m_nClipsFixed);
        PumpMessages();
    }
    return 1;
}

bool CDeClipperFilter::Repair(int channel, int64_t frame, int run)
{
    const bool excluded = m_channels == 2 && (channel == 0 ? m_bRightOnly : m_bLeftOnly);
    if (excluded) return false;
    if (m_channels == 1 && m_predict) return RepairByPrediction(frame, run);
    return RepairByCurve(channel, frame, run);
}

// The cubic runs from the plateau's first sample to its last held sample (mono) or to the
// first sample after it (stereo); the samples strength frames outside set the tangents.
bool CDeClipperFilter::RepairByCurve(int channel, int64_t frame, int run)
{
    const int64_t origin = m_channels == 2 ? frame : frame - 1;
    const int x1 = m_channels == 2 ? -(run + 1) : -run;
    const int x2 = 0;
    const int64_t firstFrame = (m_span.First() + m_channels - 1) / m_channels;
    const int64_t lastFrame = m_span.Last() / m_channels;  // one past
    int strength = m_strength;
    strength = int(std::min<int64_t>(strength, origin + x1 - firstFrame));
    strength = int(std::min<int64_t>(strength, lastFrame - 1 - origin));
    if (strength < 1) return false;
    const int x0 = x1 - strength, x3 = x2 + strength;
    int* table = m_work.data() - x0;  // table[J] for J = x0 ... x3
    for (int j = x0; j <= x3; ++j) table[j] = Sample(origin + j, channel);
    BezierToTable(x0, table[x0], x1, table[x1], x2, table[x2], x3, table[x3], table, 3);
    for (int64_t f = frame - run; f < frame; ++f) {
        int32_t& sample = Sample(f, channel);
        sample = NotInsideClip(std::clamp(table[f - origin], kRepairMin, kRepairMax), sample);
    }
    return true;
}

// The predicted gap is the whole plateau, its first sample included, so that both predictors
// start from unclipped samples; seeded with a clipped sample, the forward predictor carried the
// flat top into the gap (clipped speech came back about 5 dB further from the truth). The first
// sample has already left unchanged, as in the curve repair; its prediction stays in the history
// only, where later repairs read it as context.
bool CDeClipperFilter::RepairByPrediction(int64_t frame, int run)
{
    const int64_t gapStart = frame - run - 1;
    if (gapStart < m_span.First()) return false;
    const int64_t from = std::max(m_span.First(), frame - kPredictContext);
    const int64_t to = std::min(m_span.Last(), m_span.BlockEnd() + kPredictContext);
    int32_t* gap = m_span.At(gapStart);
    m_held.assign(gap, gap + (frame - gapStart));
    if (!InterpolateGap(m_span.At(from), m_span.At(to), gap, m_span.At(frame), gap,
                        GapMethod::kPrediction, false, m_rate))
        return false;
    for (size_t i = 0; i < m_held.size(); ++i) gap[i] = NotInsideClip(gap[i], m_held[i]);
    return true;
}

bool CDeClipperFilter::Release(int64_t frame, CWaveBuffer& output)
{
    for (; m_written < frame; ++m_written)
        for (int ch = 0; ch < m_channels; ++ch)
            if (!output.WriteSample(Sample(m_written, ch))) return false;
    return true;
}

int CDeClipperFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    if (!m_span.HasBlock()) return 1;
    // Runs still held leave unrepaired.
    const bool done = Release(m_nextFrame, output);
    m_state = {};
    return done ? 1 : 0;
}
