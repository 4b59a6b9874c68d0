// filters/effects/EchoFilter.cpp — two delay lines with feedback and a filtered echo chain.
#include "EchoFilter.h"

#include "ClipReport.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kLowPassHz = 5000.0;
constexpr double kEchoHighPassHz = 3500.0;

// Samples of a delay given in tenths of a millisecond, at least 1 so the index step never
// divides by zero, at most the line's room.
int DelaySamples(int tenthsMs, int rate)
{
    const double samples = std::trunc(double(rate) * double(tenthsMs) / 10000.0);
    return int(std::clamp(samples, 1.0, double(CEchoFilter::kMaxLineLength)));
}

// A corner frequency safely inside 0..rate/2 for the designs.
double CornerFor(double hz, int rate)
{
    return std::min(hz, 0.45 * double(rate));
}

}  // namespace

void CEchoFilter::DelayLine::Resize(int newLength)
{
    if (newLength == length) return;
    length = newLength;
    // The room grows to the longest length asked for: most echoes need far less than the most.
    if (samples.size() < std::size_t(length)) samples.resize(std::size_t(length));
    std::fill_n(samples.begin(), length, 0);
    index = 0;
}

inline double CEchoFilter::DelayLine::Step(double in)
{
    const double delayed = samples[std::size_t(index)];
    samples[std::size_t(index)] = int32_t(std::clamp(std::trunc(in), -2147483648.0, 2147483647.0));
    index = index + 1 < length ? index + 1 : 0;
    return delayed;
}

CEchoFilter::CEchoFilter()
{
    SetIdentity(FilterType::kEcho, "Echo", "Echo");
    // The window's first values: without them a first run writes an unchanged copy.
    for (size_t p = 0; p < std::size(kRanges); ++p) m_nParam[p] = kRanges[p].def;
}

int CEchoFilter::Begin(CWaveBuffer&, CWaveBuffer&)
{
    m_line1.length = m_line2.length = 0;  // the first derivation clears both lines
    m_line1.index = m_line2.index = 0;
    m_echo1 = m_echo2 = 0;
    m_lowPassSection.Clear();
    m_highPassSection.Clear();
    m_bChanged = true;
    return 1;
}

void CEchoFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    rate = std::max(rate, 1);
    m_line1.Resize(DelaySamples(m_nParam[kDelay1], rate));
    m_line2.Resize(DelaySamples(m_nParam[kDelay2], rate));
    m_level1 = m_nParam[kLevel1] / 100.0;
    m_level2 = m_nParam[kLevel2] / 100.0;
    m_wet = m_nParam[kWetMix] / 100.0;
    m_dry = 1.0 - m_wet;
    m_feedback = m_nParam[kFeedback] / 100.0;
    m_echo1 = m_echo2 = 0;
    m_lowPassSection.Design(IirSection::Kind::LowPass, 1, CornerFor(kLowPassHz, rate), rate, 0);
    m_highPassSection.Design(IirSection::Kind::HighPass, 1, CornerFor(kEchoHighPassHz, rate), rate,
                             0);
    m_lowPassSection.Clear();
    m_highPassSection.Clear();
    m_mode = m_nParam[kMode] >= kDiscreteStereo && m_nParam[kMode] <= kEchoOff ? m_nParam[kMode]
                                                                               : kDiscreteStereo;
    m_lowPass = m_nParam[kLowPass] != 0;
    m_highPass = m_nParam[kHighPass] != 0;
    m_invert = m_nParam[kInvert] != 0;
}

inline double CEchoFilter::EchoChain(double value, int chain)
{
    if (m_lowPass) value = m_lowPassSection.Run(value, chain);
    if (m_highPass) value = m_highPassSection.Run(value, chain);
    return m_invert ? -value : value;
}

int CEchoFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(input.GetSampleRate());
    const int result =
        input.GetChannels() >= 2 ? ProcessStereo(input, output) : ProcessMono(input, output);
    if (result != 0) ReportClipToDialog(m_pDialog);
    return result;
}

int CEchoFilter::ProcessStereo(CWaveBuffer& input, CWaveBuffer& output)
{
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input) / 2 * 2;
    m_out.resize(std::size_t(count));
    for (std::ptrdiff_t i = 0; i < count; i += 2) {
        const double left = x[i], right = x[i + 1], mid = (left + right) / 2;
        switch (m_mode) {
            case kDiscreteStereo:
            case kDiscreteReverse: {
                const double d1 = m_line1.Step(left + m_feedback * m_echo1);
                const double d2 = m_line2.Step(right + m_feedback * m_echo2);
                const bool reverse = m_mode == kDiscreteReverse;
                m_echo1 = EchoChain((reverse ? m_level2 * d2 : m_level1 * d1), 0);
                m_echo2 = EchoChain((reverse ? m_level1 * d1 : m_level2 * d2), 1);
                break;
            }
            case kSummedStereo: {
                const double d1 = m_line1.Step(mid + m_feedback * m_echo1);
                const double d2 = m_line2.Step(mid + m_feedback * m_echo2);
                m_echo1 = EchoChain(m_level1 * d1, 0);
                m_echo2 = EchoChain(m_level2 * d2, 1);
                break;
            }
            case kSummedMono: {
                const double d1 = m_line1.Step(mid);
                const double d2 = m_line2.Step(m_level1 * d1 + m_feedback * m_echo1);
                m_echo1 = m_echo2 = EchoChain(m_level2 * d2, 0);
                break;
            }
            default:  // echo off: the lines rest and the echoes stay silent
                m_echo1 = m_echo2 = 0;
                break;
        }
        m_out[std::size_t(i)] = OutputSample(x[i], m_wet * m_echo1 + m_dry * left, kLeftChannel);
        m_out[std::size_t(i + 1)] =
            OutputSample(x[i + 1], m_wet * m_echo2 + m_dry * right, kRightChannel);
    }
    return output.WriteSampleRun(m_out.data(), int(count));
}

int CEchoFilter::ProcessMono(CWaveBuffer& input, CWaveBuffer& output)
{
    const int32_t* in = input.GetBlockStart();
    const std::size_t count = std::size_t(BlockSampleCount(input));
    m_out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t x = in[i];
        const double d1 = m_line1.Step(x + m_feedback * m_echo1);
        const double d2 = m_line2.Step(m_level1 * d1);
        m_echo1 = EchoChain(m_level2 * d2, 0);
        m_out[i] = OutputSample(x, m_wet * m_echo1 + m_dry * x, kMonoChannel);
    }
    return output.WriteSampleRun(m_out.data(), int(count));
}

int CEchoFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
