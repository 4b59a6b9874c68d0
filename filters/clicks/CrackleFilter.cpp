// filters/clicks/CrackleFilter.cpp — the narrow crackle filter. Steps of W frames: per channel a
// slope level from the mean absolute first difference, flags from the second difference, one
// window mean, then the replacements written in frame order.
#include "CrackleFilter.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Slope span L at a sample rate: 130 frames at 44.1 kHz.
int SlopeSpan(int rate)
{
    return std::max(1, int(int64_t(rate) * 130 / 44100));
}

}  // namespace

CCrackleFilter::CCrackleFilter()
{
    m_nParam[kThreshold] = kRanges[kThreshold].def;
    m_nParam[kSize] = kRanges[kSize].def;
    m_nParam[kStoredOnly] = kRanges[kStoredOnly].def;
    SetIdentity(kType, "NarrowCrackle", "Narrow Crackle");
}

int CCrackleFilter::TakeEventCount()
{
    return m_nEvents.exchange(0);
}

void CCrackleFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_k = std::max(m_nParam[kThreshold] / 10.0, 0.1);
    m_slopeSpan = SlopeSpan(m_rate);
    m_width = std::clamp(int(m_nParam[kSize]), 1, kMaxSize);  // Size 0 would never advance
}

int CCrackleFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = input.GetChannels() == 2 ? 2 : 1;
    m_rate = std::max(input.GetSampleRate(), 1);
    m_nEvents = 0;
    m_nextFrame = 0;
    m_span.Reset();
    m_bChanged = true;
    // Each step reads L + 2 W + 2 frames behind its newest sample; at high rates that is more
    // than the usual 800 words, and the history must hold it for any Size.
    m_historyWords = std::max(800, (SlopeSpan(m_rate) + 2 * kMaxSize + 4) * m_channels);
    m_firstReal = CBlockSpan::FirstRealIndex(input, m_historyWords, RunContext());
    return 1;
}

int CCrackleFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    m_span.Advance(input, m_historyWords, GetLookahead(), RunContext());
    const int64_t blockEndFrame = m_span.BlockEnd() / m_channels;
    const int lag = m_slopeSpan + m_width - 1;
    while (m_nextFrame + lag < blockEndFrame) {
        const int count = int(std::min<int64_t>(m_width, blockEndFrame - (m_nextFrame + lag)));
        if (!Step(m_nextFrame, count, output)) return 0;
        m_nextFrame += count;
    }
    return 1;
}

bool CCrackleFilter::Step(int64_t base, int count, CWaveBuffer& output)
{
    const int w = m_width;
    std::array<double, 2> mean{};
    for (int ch = 0; ch < m_channels; ++ch) {
        double slope = 0.0;
        for (int j = 0; j < m_slopeSpan; ++j)
            slope += std::fabs(Sample(base + j, ch) - Sample(base + j - 1, ch));
        const double level = m_k * slope / m_slopeSpan;
        // flag[i] belongs to the frame base + i - 1.
        for (int i = 0; i <= count + 1; ++i) {
            const double d =
                Sample(base + i, ch) - 2.0 * Sample(base + i - 1, ch) + Sample(base + i - 2, ch);
            m_flags[size_t(ch)][size_t(i)] = d > level || d < -level;
        }
        double sum = 0.0;
        for (int i = -w; i <= w; ++i) sum += Sample(base + i, ch);
        mean[size_t(ch)] = sum / (2 * w + 1);
    }
    for (int j = 1; j <= count; ++j) {
        for (int ch = 0; ch < m_channels; ++ch) {
            const auto& flag = m_flags[size_t(ch)];
            const double s = Sample(base + j - 1, ch);
            double out = s;
            if (flag[size_t(j)])
                out = mean[size_t(ch)];
            else if (flag[size_t(j - 1)] || flag[size_t(j + 1)])
                out = (s + mean[size_t(ch)]) / 2.0;
            if (flag[size_t(j)] || flag[size_t(j - 1)] || flag[size_t(j + 1)])
                m_nEvents += m_channels == 2 ? 1 : 2;
            const int channel = m_channels == 2 ? ch : kMonoChannel;
            if (!output.WriteSample(OutputSample(int32_t(s), out, channel))) return false;
        }
    }
    return true;
}

int CCrackleFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    if (!m_span.HasBlock()) return 1;
    // The frames the lag never reached leave as they are.
    const int64_t endFrame = m_span.BlockEnd() / m_channels;
    for (int64_t f = m_nextFrame; f < endFrame; ++f)
        for (int ch = 0; ch < m_channels; ++ch) {
            const auto s = int32_t(Sample(f, ch));
            if (!output.WriteSample(OutputSample(s, s, m_channels == 2 ? ch : kMonoChannel)))
                return 0;
        }
    m_nextFrame = endFrame;
    return 1;
}
