// filters/effects/ParametricFilter.cpp — the paragraphic equaliser.
#include "ParametricFilter.h"

#include "ClipReport.h"
#include "dsp/IirDesign.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "platform/messages/MessageBox.h"

#include "engine/WaveBuffer.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kParametricDenormalGuard = 0.01;
constexpr double kParametricTopFraction = 0.49;  // of the rate

// Reads one list key into values (ten entries, missing ones 1.0); whether all ten were there.
template <std::size_t N>
bool ReadList(const QString& text, std::array<double, N>& values)
{
    values.fill(1.0);
    return ParseGainList(text, values.data(), int(N)) == int(N);
}

}  // namespace

CParametricFilter::CParametricFilter()
{
    SetIdentity(FilterType::kParagraphicEq, "Paragraphic", "Paragraphic");
    m_gain.fill(1.0);
    m_width.fill(1.0);
    for (int i = 0; i < kMaxFilters; ++i) m_freq[std::size_t(i)] = 20.0 * (1 << i);
    StoreMirroredParams();
}

void CParametricFilter::StoreMirroredParams()
{
    const double tenths = 200 * std::log10(SaneGain(m_gain[kOutputGain]));
    m_nParam.fill(0);
    m_nParam[kOutputTenthsDb] = int(std::lround(tenths));
    m_nParam[kCount] = m_count;
}

void CParametricFilter::SetCurves(const double* widths, const double* gains, const double* freqs,
                                  const double*, int count)
{
    if (widths != nullptr) std::copy_n(widths, kMaxFilters, m_width.begin());
    if (gains != nullptr) std::copy_n(gains, kMaxFilters + 1, m_gain.begin());
    if (freqs != nullptr) std::copy_n(freqs, kMaxFilters, m_freq.begin());
    m_count = std::clamp(count, 1, kMaxFilters);
    StoreMirroredParams();
    m_bChanged = true;
}

void CParametricFilter::GetCurves(double* widths, double* gains, double* freqs, double*, int* count)
{
    if (widths != nullptr) std::copy(m_width.begin(), m_width.end(), widths);
    if (gains != nullptr) std::copy(m_gain.begin(), m_gain.end(), gains);
    if (freqs != nullptr) std::copy(m_freq.begin(), m_freq.end(), freqs);
    if (count != nullptr) *count = m_count;
}

int CParametricFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    StoreMirroredParams();
    if (SavePresetInts(name, m_nParam.data(), kParamCount) == 0) return 0;
    const bool written = WriteParm(name, "Amp", FormatGainList(m_gain.data(), kMaxFilters)) &&
                         WriteParm(name, "Q", FormatGainList(m_width.data(), kMaxFilters)) &&
                         WriteParm(name, "Freq", FormatGainList(m_freq.data(), kMaxFilters));
    return written ? 1 : 0;
}

// A damaged list is reported and loaded as far as it goes.
int CParametricFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int read = kParamCount;
    if (LoadPresetInts(name, values.data(), read) != 0 || read <= kCount) {
        m_count = kMaxFilters;
        return 1;
    }
    m_count = std::clamp(values[kCount], 1, kMaxFilters);
    std::array<double, kMaxFilters> gains{};
    bool complete = ReadList(ReadParm(name, "Amp"), gains);
    complete = ReadList(ReadParm(name, "Q"), m_width) && complete;
    complete = ReadList(ReadParm(name, "Freq"), m_freq) && complete;
    std::copy(gains.begin(), gains.end(), m_gain.begin());
    if (!complete) ShowMessageId(kStringBadPreset, Msg::Ok);
    const double tenths = std::clamp(double(values[kOutputTenthsDb]), -1200.0, 1200.0);
    m_gain[kOutputGain] = std::pow(10.0, tenths / 10 / 20);
    StoreMirroredParams();
    m_bChanged = true;
    return 0;
}

int CParametricFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_stereo = input.GetChannels() >= 2;
    m_cascade.Clear();
    for (FixedIirSection<1>& shelf : m_shelf) shelf.Clear();
    CWaveBuffer::TakeClipFlag();  // a clip of an earlier run is not this run's
    m_bChanged = true;
    return 1;
}

void CParametricFilter::DeriveWorkingValues(double rate)
{
    const int peaks = m_count - 1;
    m_cascade.SetActiveBands(peaks);
    for (int i = 0; i < peaks; ++i) {
        const double width = m_width[std::size_t(i)];
        m_cascade.Design(i, m_freq[std::size_t(i)], rate, width, m_gain[std::size_t(i)],
                         std::exp(std::clamp(width, 0.0, 10.0) * 0.69315 * 0.5));
    }
    double shelfHz = m_freq[std::size_t(peaks)];
    if (!(shelfHz >= 1.0)) shelfHz = 1.0;
    shelfHz = std::min(shelfHz, kParametricTopFraction * rate);
    for (FixedIirSection<1>& shelf : m_shelf)
        IirHighPass1(shelfHz, rate, shelf.a[0], shelf.a[1], shelf.b[1], IirFamily::Butterworth);
    m_shelfGain = SaneGain(m_gain[std::size_t(peaks)]);
    m_outputGain = SaneGain(m_gain[kOutputGain]);
    m_bChanged = false;
}

double CParametricFilter::Filter(int32_t sample, int channel)
{
    const std::size_t c = channel == kRightChannel ? 1 : 0;
    const bool guarded = m_stereo || m_count == 1;
    const double y = m_cascade.Run(sample + (guarded ? kParametricDenormalGuard : 0.0), int(c));
    const double high = m_shelf[c].Run(y);
    return (y + (m_shelfGain - 1) * high) * m_outputGain;
}

int CParametricFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(m_rate);
    const int result = ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        return OutputSample(x, Filter(x, channel), channel);
    });
    if (result != 0) ReportClipToDialog(m_pDialog);
    return result;
}

int CParametricFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
