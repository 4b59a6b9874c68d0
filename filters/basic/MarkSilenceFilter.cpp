// filters/basic/MarkSilenceFilter.cpp — silence detection and marker placement.
#include "MarkSilenceFilter.h"

#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kHighPassHz = 30.0;
constexpr double kSilenceEnvelopeHz = 100.0 / (2.0 * std::numbers::pi);
constexpr double kDenormalGuard = 0.01;

}  // namespace

CMarkSilenceFilter::CMarkSilenceFilter()
{
    SetIdentity(FilterType::kUnset, "None", "MarkSilence");
}

int CMarkSilenceFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    const int rate = std::max(input.GetSampleRate(), 100);
    const int64_t channels = input.GetChannels() == 2 ? 2 : 1;
    const double db = std::clamp(m_nParam[kThresholdDb], -1000, 1000);
    m_threshold = std::trunc(kFullScale * std::pow(10.0, db / 20.0));
    m_minLength = channels * int64_t(m_nParam[kMinLength]) * rate / 10;
    m_minSpacing = channels * int64_t(m_nParam[kMinSpacing]) * rate / 100;
    m_bytesPerSample = std::max(input.GetBytesPerSample(), 1);
    m_highPass.Design(IirSection::Kind::HighPass, 2, kHighPassHz, rate, 0);
    m_envelope.Design(IirSection::Kind::LowPass, 1, kSilenceEnvelopeHz, rate, 0);
    m_highPass.Clear();
    m_envelope.Clear();
    m_nSilenceStart = m_nLastPos = m_nRangeEnd = 0;
    m_nMarkerCount = 0;
    return 1;
}

// A loud frame at n (or the end of the range) ends the open silence; a long one far enough from the
// last marker gets a marker in its middle.
void CMarkSilenceFilter::CloseSilence(int64_t n)
{
    m_nLastPos = n;
    if (n - m_nSilenceStart > m_minLength && n - m_nLastMarker > m_minSpacing) {
        const int64_t middle = m_nSilenceStart + (n - m_nSilenceStart) / 2;
        const int64_t byte = middle * m_bytesPerSample;
        if (byte <= int64_t(UINT32_MAX) && m_sink && m_sink(uint32_t(byte))) {
            ++m_nMarkerCount;
            m_nLastMarker = middle;
        }
    }
    m_nSilenceStart = 0;
}

int CMarkSilenceFilter::Process(CWaveBuffer& input, CWaveBuffer&)
{
    const int channels = input.GetChannels() == 2 ? 2 : 1;
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input) / channels * channels;
    // The run's position stands at the end of this block: a frame's index counts back from there.
    const int64_t blockEndIndex = int64_t(RunContext().Position()) / m_bytesPerSample;
    for (std::ptrdiff_t i = 0; i < count; i += channels) {
        const double mono = channels == 2 ? (double(x[i]) + x[i + 1]) / 2 : double(x[i]);
        const double y = m_highPass.Run(mono + kDenormalGuard, 0);
        const double e = m_envelope.Run(std::abs(y), 0);
        const int64_t n = blockEndIndex - (count - i);
        if (m_threshold > e) {
            if (m_nSilenceStart == 0) m_nSilenceStart = n;
        } else if (m_nSilenceStart > 0) {
            CloseSilence(n);
        }
    }
    m_nRangeEnd = blockEndIndex;
    return 1;
}

// A recording that ends in silence (or is quiet throughout) has that silence counted too.
int CMarkSilenceFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    if (m_nSilenceStart > 0 && !g_bAbort) CloseSilence(m_nRangeEnd);
    return 1;
}
