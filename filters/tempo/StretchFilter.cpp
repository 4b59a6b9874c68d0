// filters/tempo/StretchFilter.cpp — the two stretch engines behind one filter.
#include "StretchFilter.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// Settings outside these give nothing useful and strain the engines: tempo and frame length are
// held inside them, a length factor of zero or below is refused.
constexpr double kMinTempo = 0.01, kMaxTempo = 100.0;
constexpr double kMaxSemitones = 48.0;
constexpr double kMaxFrameMs = 1000.0;

// Clamped into range, the conversion truncates toward zero by itself.
int32_t TouchSample(float v)
{
    constexpr double kLimit = 2147483647.0;
    return int32_t(std::clamp(double(v), -kLimit, kLimit));
}

}  // namespace

CStretchFilter::CStretchFilter()
{
    SetIdentity(FilterType::kStretchAndSquish, "Stretch", "Stretch");
    // Without a stored preset the first run keeps the length and the pitch: zero would be the
    // bottom of every range (half the length, 20 % overlap).
    for (size_t i = 0; i < std::size(kRanges); ++i) m_nParam[i] = kRanges[i].def;
}

bool CStretchFilter::InitialiseLegacy()
{
    CLegacyStretch::Settings s;
    s.ratio = std::clamp(m_nParam[kLength] / 1000.0, kMinTempo, kMaxTempo);
    s.frameMs = std::min(m_nParam[kPitchOrSize] / 10.0, kMaxFrameMs);
    s.overlap = m_nParam[kOverlap] / 1000.0;
    s.rate = m_rate;
    bool ready = true;
    for (int c = 0; c < m_channels; ++c) ready = m_stretch[std::size_t(c)].Initialise(s) && ready;
    return ready;
}

int CStretchFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_bChanged = true;
    m_legacy = m_nParam[kLegacy] != 0;
    m_channels = input.GetChannels() == 2 ? 2 : 1;
    m_rate = std::max(input.GetSampleRate(), 1);
    const bool refused = m_nParam[kLength] <= 0 || (m_legacy && !InitialiseLegacy());
    if (refused) {
        ShowMessage(LoadStringId(kStringStretchRefused));
        return 0;
    }
    if (m_legacy) {
        for (int c = 0; c < m_channels; ++c) {
            m_legacyIn[std::size_t(c)].assign(kLegacyArray, 0);
            m_legacyOut[std::size_t(c)].assign(kLegacyArray, 0);
        }
        return 1;
    }
    m_touch.SetChannels(m_channels);
    m_touch.SetSampleRate(m_rate);
    m_touchIn.assign(std::size_t(kChunkFrames * m_channels), 0.0f);
    m_touchOut.assign(std::size_t(kChunkFrames * m_channels), 0.0f);
    m_touch.SetTempo(std::clamp(m_nParam[kLength] / 1000.0, kMinTempo, kMaxTempo));
    m_touch.SetPitchSemiTones(
        std::clamp(m_nParam[kPitchOrSize] / 100.0, -kMaxSemitones, kMaxSemitones));
    m_touch.Clear();
    return 1;
}

// The settings of the first block and of every change during a preview; false ends the run.
bool CStretchFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    if (m_nParam[kLength] <= 0) return false;
    if (m_legacy) return InitialiseLegacy();
    const double factor = m_nParam[kLength] / 1000.0;
    m_touch.SetTempo(std::clamp(1.0 / factor, kMinTempo, kMaxTempo));
    m_touch.SetPitchSemiTones(
        std::clamp(m_nParam[kPitchOrSize] / 100.0, -kMaxSemitones, kMaxSemitones));
    return true;
}

int CStretchFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged && !DeriveWorkingValues()) return 0;
    const int32_t* x = input.GetBlockStart();
    const int count = int(BlockSampleCount(input) / m_channels * m_channels);
    // Bypassed, the block passes and nothing is fed: End then adds no stretched copy of it.
    if (m_bBypass) return output.WriteSampleRun(x, count) ? 1 : 0;
    return m_legacy ? ProcessLegacy(x, count, output) : ProcessTouch(x, count, output);
}

bool CStretchFilter::WriteReceived(int frames, CWaveBuffer& output)
{
    const std::size_t values = std::size_t(frames * m_channels);
    m_run.resize(values);
    std::transform(m_touchOut.begin(), m_touchOut.begin() + std::ptrdiff_t(values), m_run.begin(),
                   TouchSample);
    return output.WriteSampleRun(m_run.data(), int(values)) != 0;
}

// The first frames of each channel's legacy work array, interleaved, to the output.
bool CStretchFilter::WriteLegacyOutput(int frames, CWaveBuffer& output)
{
    if (frames <= 0) return true;
    m_run.resize(std::size_t(frames * m_channels));
    for (int c = 0; c < m_channels; ++c) {
        const auto& out = m_legacyOut[std::size_t(c)];
        for (int i = 0; i < frames; ++i)
            m_run[std::size_t(i * m_channels + c)] = out[std::size_t(i)];
    }
    return output.WriteSampleRun(m_run.data(), int(m_run.size())) != 0;
}

int CStretchFilter::ProcessTouch(const int32_t* x, int count, CWaveBuffer& output)
{
    const int chunk = kChunkFrames * m_channels;
    for (int at = 0; at < count; at += chunk) {
        const int n = std::min(chunk, count - at);
        std::transform(x + at, x + at + n, m_touchIn.begin(), [](int32_t s) { return float(s); });
        m_touch.PutSamples(m_touchIn.data(), n / m_channels);
        while (const int frames = m_touch.ReceiveSamples(m_touchOut.data(), kChunkFrames))
            if (!WriteReceived(frames, output)) return 0;
    }
    return 1;
}

// Each channel's engine takes the whole block, a work array of output at a time; the two
// engines share their settings and so emit the same counts.
int CStretchFilter::ProcessLegacy(const int32_t* x, int count, CWaveBuffer& output)
{
    const int frames = count / m_channels;
    for (int offset = 0; offset < frames;) {
        const int n = std::min(frames - offset, kLegacyArray);
        int consumed = 0, produced = kLegacyArray;
        for (int c = 0; c < m_channels; ++c) {
            auto& in = m_legacyIn[std::size_t(c)];
            for (int i = 0; i < n; ++i) in[std::size_t(i)] = x[(offset + i) * m_channels + c];
            produced = std::min(produced, m_stretch[std::size_t(c)].Feed(
                                              in.data(), n, m_legacyOut[std::size_t(c)].data(),
                                              kLegacyArray, consumed));
        }
        if (!WriteLegacyOutput(produced, output)) return 0;
        if (consumed == 0 && produced == 0) break;  // degenerate: the rest is dropped
        offset += consumed;
    }
    return 1;
}

bool CStretchFilter::DrainTouch(CWaveBuffer& output)
{
    m_touch.Flush();
    while (const int frames = m_touch.ReceiveSamples(m_touchOut.data(), kChunkFrames))
        if (!WriteReceived(frames, output)) return false;
    return true;
}

bool CStretchFilter::DrainLegacy(CWaveBuffer& output)
{
    int produced = INT32_MAX;
    for (int c = 0; c < m_channels; ++c) {
        auto& out = m_legacyOut[std::size_t(c)];
        out.resize(std::max<std::size_t>(out.size(),
                                         std::size_t(m_stretch[std::size_t(c)].FrameLength())));
        produced = std::min(produced, m_stretch[std::size_t(c)].Drain(out.data(), int(out.size())));
    }
    return WriteLegacyOutput(produced, output);
}

int CStretchFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    bool done = true;
    if (m_legacy) {
        if (!m_legacyOut[0].empty()) done = DrainLegacy(output);
        for (int c = 0; c < 2; ++c) {
            m_stretch[std::size_t(c)].Free();
            m_legacyIn[std::size_t(c)] = {};
            m_legacyOut[std::size_t(c)] = {};
        }
    } else if (!m_touchOut.empty()) {
        done = DrainTouch(output);
        m_touch.Clear();
    }
    m_touchIn = {};
    m_touchOut = {};
    m_run = {};
    return done ? 1 : 0;
}
