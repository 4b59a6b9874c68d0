// filters/effects/EnhancerFilter.cpp — four-band dynamics with peak detectors per band.
#include "EnhancerFilter.h"

#include "ClipReport.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterTypes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kEnhancerFullScale = 8388607.0;
constexpr double kEnhancerDenormalGuard = 0.000001;  // added to every normalised sample
constexpr double kEnhancerHighestShare = 0.45;  // of the rate: crossovers and detectors below it
constexpr double kAttackMultiplier[] = {1, 2, 5, 7};
constexpr double kReleaseMultiplier[] = {1, 3, 5, 7};
constexpr auto kEnhancerMeterInterval = std::chrono::milliseconds(50);
const QString kFreqsKey = QStringLiteral("Freqs");

// The program-wide meter record the window reads when the meter message arrives.
std::array<double, CEnhancerFilter::kMeterValues> g_enhancerMeter{};

double DbTenthsToGain(int tenths)
{
    return std::pow(10.0, tenths / 200.0);
}

}  // namespace

CEnhancerFilter::CEnhancerFilter()
{
    SetIdentity(FilterType::kPunchAndCrunch, "PunchAndCrunch", "Punch and Crunch");
    // A fresh filter (and so a fresh window) starts at the window's starting values.
    for (size_t k = 0; k < std::size(kRanges); ++k) m_nParam[k] = kRanges[k].def;
    m_lastMeter = std::chrono::steady_clock::now();
}

void CEnhancerFilter::SetCurves(const double* a, const double*, const double*, const double*,
                                int count)
{
    if (a == nullptr || count > 4) return;
    for (int k = 0; k < count; ++k) m_freq[size_t(k)] = a[k];
}

void CEnhancerFilter::GetCurves(double* a, double*, double*, double*, int* count)
{
    if (a != nullptr) std::copy(m_freq.begin(), m_freq.end(), a);
    if (count != nullptr) *count = 4;
    m_freq[3] = kTopFrequency;
}

int CEnhancerFilter::SavePreset(const QString& name)
{
    if (COvFilter::SavePreset(name) == 0) return 0;
    QString text;
    for (int k = 0; k < 3; ++k) text += QString::asprintf("%g,", m_freq[size_t(k)]);
    return WriteParm(name, kFreqsKey, text) ? 1 : 0;
}

int CEnhancerFilter::LoadPreset(const QString& name)
{
    const int loaded = COvFilter::LoadPreset(name);
    const QByteArray text = ReadParm(name, kFreqsKey).toLatin1();
    double f[3] = {0, 0, 0};
    const int read = std::sscanf(text.constData(), " %lg , %lg , %lg", &f[0], &f[1], &f[2]);
    for (int k = 0; k < std::clamp(read, 0, 3); ++k) m_freq[size_t(k)] = f[k];
    m_bChanged = true;
    return loaded == 0 && read == 3 ? 0 : 1;
}

int CEnhancerFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    for (Band& band : m_band) {
        band.peak = 0.001;
        band.gain = 1.0;
        band.detector.Clear();
    }
    const double rate = std::max(input.GetSampleRate(), 1);
    LowerCrossovers(rate);
    for (size_t k = 0; k < 3; ++k) {
        m_highPass[k].Design(IirSection::Kind::HighPass, 3, m_freq[k], rate, 0);
        m_lowPass[k].Design(IirSection::Kind::LowPass, 3, m_freq[k], rate, 0);
        m_highPass[k].Clear();
        m_lowPass[k].Clear();
    }
    m_meterDue = true;
    m_bChanged = true;
    return 1;
}

void CEnhancerFilter::LowerCrossovers(double rate)
{
    // Also at least 1 Hz, so a stored zero or negative crossover still designs a section.
    for (size_t k = 0; k < 3; ++k)
        m_freq[k] = std::clamp(m_freq[k], 1.0, kEnhancerHighestShare * rate);
}

void CEnhancerFilter::DeriveWorkingValues(double rate)
{
    m_bChanged = false;
    m_inputGain = (double(m_nParam[kInputTrim]) + 5) / 100.0 + 1;
    LowerCrossovers(rate);
    m_variable = m_nParam[kVariableFreq] != 0;
    for (size_t k = 0; k < 3; ++k) {
        m_highPass[k].Design(IirSection::Kind::HighPass, 3, m_freq[k], rate, 0);
        if (m_variable) m_lowPass[k].Design(IirSection::Kind::LowPass, 3, m_freq[k], rate, 0);
    }
    // The defaults come back for the next design when the frequencies are not variable.
    if (!m_variable)
        std::copy(kDefaultCrossovers.begin(), kDefaultCrossovers.end(), m_freq.begin());

    m_inverseRatio = 10.0 / std::max(m_nParam[kRatio], 1);  // a ratio below 0.1 acts as 0.1
    const double attack = std::max(m_nParam[kAttack] / 10000.0, 2.2 / rate);  // s
    const double release = std::max(m_nParam[kRelease] / 100.0, 1.0 / rate);  // s
    m_outputGain = DbTenthsToGain(m_nParam[kOutputLevel]);
    m_mode = m_nParam[kMode];
    for (size_t k = 0; k < kBands; ++k) {
        Band& band = m_band[k];
        band.threshold = DbTenthsToGain(m_nParam[kThreshold0 + k]);
        const double detectorHz =
            std::min(kAttackMultiplier[k] / attack, kEnhancerHighestShare * rate);
        band.detector.Design(IirSection::Kind::LowPass, 1, detectorHz, rate, 0);
        band.releaseFactor = std::pow(0.38, 1 / (rate * release / kReleaseMultiplier[k]));
    }
}

std::array<double, CEnhancerFilter::kBands> CEnhancerFilter::Split(double v, int channel)
{
    const double hp0 = m_highPass[0].Run(v, channel);
    const double hp1 = m_highPass[1].Run(v, channel);
    const double hp2 = m_highPass[2].Run(v, channel);
    if (!m_variable) return {v - hp0, hp0 - hp1, hp1 - hp2, hp2};
    return {m_lowPass[0].Run(v, channel), m_lowPass[1].Run(hp0, channel),
            m_lowPass[2].Run(hp1, channel), hp2};
}

void CEnhancerFilter::UpdateGain(Band& band, double detectorInput) const
{
    const double e = band.detector.Run(detectorInput, 0);
    band.peak = e >= band.peak ? e : band.peak * band.releaseFactor;
    if (band.peak < band.threshold && m_mode != kAlc) {
        band.gain = 1;
    } else if (m_mode == kExpander) {
        band.gain = std::pow(band.threshold / band.peak, m_inverseRatio - 1);
    } else {
        band.gain = std::pow(band.peak / band.threshold, m_inverseRatio - 1);
    }
}

int CEnhancerFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(std::max(input.GetSampleRate(), 1));
    const int channels = input.GetChannels() >= 2 ? 2 : 1;
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = (input.GetWritePointer() - x) / channels * channels;
    for (std::ptrdiff_t i = 0; i < count; i += channels) {
        std::array<std::array<double, kBands>, 2> bands{};
        for (int c = 0; c < channels; ++c)
            bands[size_t(c)] =
                Split(x[i + c] * m_inputGain / kEnhancerFullScale + kEnhancerDenormalGuard,
                      channels == 2 ? c : 0);
        std::array<double, 2> sum{};
        for (size_t k = 0; k < kBands; ++k) {
            const double both = channels == 2 ? bands[0][k] + bands[1][k] : bands[0][k];
            UpdateGain(m_band[k], std::abs(both) / 2);
            for (int c = 0; c < channels; ++c)
                sum[size_t(c)] += bands[size_t(c)][k] * m_band[k].gain * m_outputGain;
        }
        for (int c = 0; c < channels; ++c) {
            const int channel = channels == 2 ? c : kMonoChannel;
            if (!output.WriteSample(
                    OutputSample(x[i + c], sum[size_t(c)] * kEnhancerFullScale, channel)))
                return 0;
        }
    }
    ReportClipToDialog(m_pDialog);
    ReportMeter();
    return 1;
}

void CEnhancerFilter::ReportMeter()
{
    if (!m_bRunning || m_pDialog == nullptr) return;
    for (size_t k = 0; k < kBands; ++k) {
        g_enhancerMeter[k] = m_band[k].gain;
        g_enhancerMeter[5 + k] = m_band[k].peak;
    }
    g_enhancerMeter[4] = g_enhancerMeter[9] = 0;
    const auto now = std::chrono::steady_clock::now();
    if (!m_meterDue && now - m_lastMeter <= kEnhancerMeterInterval) return;
    m_pDialog->PostFeedback(kMeterMessage, 0,
                            reinterpret_cast<std::intptr_t>(g_enhancerMeter.data()));
    m_lastMeter = now;
    m_meterDue = false;
}

int CEnhancerFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
