// filters/basic/MedianFilter.cpp — running median and rank-order filter.
#include "MedianFilter.h"

#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/PresetOrder.h"

#include <algorithm>
#include <functional>

namespace {

// Length, weighting, parameter 0, then the difference flag (the window's Keep Residue box) in
// the first of the positions older presets left at zero, so they load with it off.
constexpr std::array<int, 4> kMedianPresetOrder{1, 2, 0, 5};
constexpr int kMedianRing = 256;  // > 2 x kMaxWindow: room for the window and the centred lead

}  // namespace

CMedianFilter::CMedianFilter()
{
    SetIdentity(FilterType::kMedian, "Median", "Median");
    m_nParam[kLength] = 5;
}

int CMedianFilter::SavePreset(const QString& name)
{
    return SavePresetInOrder(*this, name, kMedianPresetOrder);
}

int CMedianFilter::LoadPreset(const QString& name)
{
    return LoadPresetInOrder(*this, name, kMedianPresetOrder);
}

void CMedianFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_window = std::clamp(m_nParam[kLength], 2, kMaxWindow);
    m_half = m_window / 2;
    const int weighting = std::clamp(m_nParam[kWeighting], -100, 100);
    m_offset = weighting * m_half / 100;
    if (m_half + m_offset >= m_window) m_offset = m_half - 1;
    if (m_half + m_offset < 0) m_offset = -m_half;
}

int CMedianFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    DeriveWorkingValues();
    m_centred = m_offset == 0;
    // The centred window: an odd length (an even one is lowered by one), reaching half ahead.
    m_lead = m_centred ? (kMaxWindow - 1) / 2 : 0;
    for (Channel& ch : m_state) ch = Channel{std::vector<int32_t>(kMedianRing, 0), 0};
    m_bChanged = true;
    return 1;
}

int32_t CMedianFilter::InputAt(const Channel& ch, int64_t position) const
{
    const int64_t clamped = std::clamp<int64_t>(position, 0, ch.pushed - 1);
    return ch.ring[size_t(clamped % kMedianRing)];
}

// The filtered value at a position: the median of the centred window, or the value at rank
// h + o of the descending sort of the window that ends at the position.
int32_t CMedianFilter::RankValue(const Channel& ch, int64_t position) const
{
    std::array<int32_t, kMaxWindow> values{};
    int count = 0;
    int rank = 0;
    if (m_centred) {
        const int w = m_window % 2 == 0 ? m_window - 1 : m_window;
        for (int k = -(w / 2); k <= w / 2; ++k) values[size_t(count++)] = InputAt(ch, position + k);
        rank = w / 2;
    } else {
        for (int k = 0; k < m_window; ++k) values[size_t(count++)] = InputAt(ch, position - k);
        rank = m_half + m_offset;
    }
    auto* end = values.begin() + count;
    std::nth_element(values.begin(), values.begin() + rank, end, std::greater<>());
    return values[size_t(rank)];
}

void CMedianFilter::PushFrame(const int32_t* samples)
{
    for (int c = 0; c < m_channels; ++c) {
        Channel& ch = m_state[size_t(c)];
        ch.ring[size_t(ch.pushed % kMedianRing)] = samples[c];
        ++ch.pushed;
    }
}

int CMedianFilter::WriteFrameAt(int64_t position, CWaveBuffer& output)
{
    const bool difference = m_nParam[kDifference] != 0;
    for (int c = 0; c < m_channels; ++c) {
        const Channel& ch = m_state[size_t(c)];
        const int32_t x = InputAt(ch, position);
        const int32_t f = RankValue(ch, position);
        const int channel = m_channels < 2 ? kMonoChannel : c;
        if (!output.WriteSample(OutputSample(x, difference ? double(x) - f : f, channel))) return 0;
    }
    return 1;
}

int CMedianFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const int32_t* p = input.GetBlockStart();
    const int32_t* end = input.GetWritePointer();
    for (; end - p >= m_channels; p += m_channels) {
        PushFrame(p);
        const int64_t position = m_state[0].pushed - 1 - m_lead;
        if (position >= 0 && !WriteFrameAt(position, output)) return 0;
    }
    return 1;
}

// The centred window's last samples: their windows reach past the end, where the last sample
// stands in.
int CMedianFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    if (g_bAbort) return 1;
    const int64_t pushed = m_state[0].pushed;
    for (int64_t position = std::max<int64_t>(pushed - m_lead, 0); position < pushed; ++position)
        if (!WriteFrameAt(position, output)) return 0;
    return 1;
}
