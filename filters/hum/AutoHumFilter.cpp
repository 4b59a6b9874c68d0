// filters/hum/AutoHumFilter.cpp — three cascaded mains notches and the hum meter.
#include "AutoHumFilter.h"

#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "filters/shared/PresetOrder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<int, 4> kPresetOrder{1, 2, 0, 3};
constexpr double kEnvelopeHz = 0.5;
// Width in octaves of the notches at the mains frequency and at its harmonics.
constexpr double kFundamentalWidth = 0.07;
constexpr double kHarmonicWidth = 0.05;

}  // namespace

CAutoHumFilter::CAutoHumFilter()
{
    SetIdentity(FilterType::kAutoHum, "AutoHum", "AutoHum");
}

int CAutoHumFilter::SavePreset(const QString& name)
{
    return SavePresetInOrder(*this, name, kPresetOrder);
}

int CAutoHumFilter::LoadPreset(const QString& name)
{
    return LoadPresetInOrder(*this, name, kPresetOrder);
}

void CAutoHumFilter::DesignBandPass(double f0, double widthOctaves, double& alpha, double& gamma,
                                    double& beta) const
{
    const ResonatorCoefficients c = DesignBandPassResonator(f0, widthOctaves, m_rate);
    alpha = c.alpha;
    gamma = c.gamma;
    beta = c.beta;
}

void CAutoHumFilter::ClearStates()
{
    for (BandPassResonator& stage : m_stage) stage.Clear();
    m_humEnvelope.Clear();
    m_signalEnvelope.Clear();
}

void CAutoHumFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    const double mains = m_nParam[kMains] == 2 ? 50.0 : 60.0;
    m_humEnvelope.Design(IirSection::Kind::LowPass, 1, kEnvelopeHz, m_rate, 0);
    m_signalEnvelope.Design(IirSection::Kind::LowPass, 1, kEnvelopeHz, m_rate, 0);
    m_stage[0].SetCoefficients(DesignBandPassResonator(mains, kFundamentalWidth, m_rate));
    m_stage[1].SetCoefficients(DesignBandPassResonator(2 * mains, kHarmonicWidth, m_rate));
    m_stage[2].SetCoefficients(DesignBandPassResonator(3 * mains, kHarmonicWidth, m_rate));
    ClearStates();
}

int CAutoHumFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    ClearStates();
    m_ratio = 0.0;
    m_bChanged = true;
    return 1;
}

double CAutoHumFilter::Notch(double x, int channel, double& firstBand)
{
    double u = x;
    for (size_t k = 0; k < m_stage.size(); ++k) {
        const double b = m_stage[k].Run(u, channel);
        if (k == 0) firstBand = b;
        u -= b;
    }
    return u;
}

int CAutoHumFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    if (m_nParam[kMains] == 0) {
        m_ratio = 0.0;
        m_humLevel = 0;
        return ForEachBlockSample(input, output, [](int32_t x, int) { return x; });
    }
    const bool stereo = input.GetChannels() >= 2;
    double bandSum = 0.0, sampleSum = 0.0;  // this frame's removed fundamental and signal
    const int result = ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        double band = 0.0;
        const double y = Notch(x, channel < 0 ? 0 : channel, band);
        bandSum += std::abs(band);
        sampleSum += x;
        if (!stereo || channel == kRightChannel) {
            const double divisor = stereo ? 2.0 : 1.0;
            const double hum = m_humEnvelope.Run(bandSum / divisor, 0);
            const double signal = m_signalEnvelope.Run(std::abs(sampleSum) / divisor, 0);
            m_ratio = signal > 1e-9 ? std::max(hum / signal, 0.0) : 0.0;
            bandSum = sampleSum = 0.0;
        }
        return OutputSample(x, y, channel);
    });
    m_humLevel = int(std::min(m_ratio * kMaxHumLevel, double(kMaxHumLevel)));
    return result;
}

int CAutoHumFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    m_humLevel = 0;
    return 1;
}
