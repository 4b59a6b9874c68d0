// filters/hum/HumFilter.cpp — harmonic reject: the fundamental's band-pass and the harmonic cuts.
#include "HumFilter.h"

#include "dsp/Windows.h"
#include "engine/RunGlobals.h"
#include "filters/shared/FrameRun.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBandWidthOctaves = 0.1;

// Cuts the harmonics h = first, first+2, ... up to maxHarmonic and below half the rate: the bin
// of each and its neighbours get the residual gain r, the bins two away 0.6 r + 0.4. Where
// neighbourhoods meet, the deeper cut wins; bins outside the spectrum are skipped.
void HarmonicGains(std::vector<double>& gains, double f0, double rate, int frame, int first,
                   int maxHarmonic, double r)
{
    std::fill(gains.begin(), gains.end(), 1.0);
    if (!(f0 > 0.0)) return;
    const int bins = int(gains.size());
    const double binHz = rate / frame;
    const auto cut = [&](int k, double g) {
        if (k >= 0 && k < bins) gains[size_t(k)] = std::min(gains[size_t(k)], g);
    };
    for (int64_t h = first; h <= maxHarmonic && h * f0 < rate / 2; h += 2) {
        const int k = int(double(h) * f0 / binHz);
        for (int d = -1; d <= 1; ++d) cut(k + d, r);
        cut(k - 2, 0.6 * r + 0.4);
        cut(k + 2, 0.6 * r + 0.4);
    }
}

}  // namespace

CHumFilter::CHumFilter() : m_gains(size_t(kBins), 1.0)
{
    SetIdentity(22, "HarmReject", "Harmonic Reject");
    for (int i = kFundamental; i <= kKeepResidue; ++i) m_nParam[size_t(i)] = kRanges[i].def;
}

void CHumFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    const double f0 = m_nParam[kFundamental] / 10.0;
    m_residualGain = std::pow(10.0, -kRanges[kAttenuation].Clamp(m_nParam[kAttenuation]) / 20.0);
    m_band.SetCoefficients(DesignBandPassResonator(f0, kBandWidthOctaves, m_rate));
    m_band.ClearOutputs();
    const int first = m_nParam[kHarmonicSet] == 1 ? 2 : 3;
    HarmonicGains(m_gains, f0, m_rate, kFrame, first, m_nParam[kMaxHarmonic], m_residualGain);
}

int CHumFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    m_historyLength = (m_channels == 2 ? 8 : 4) * 4096;
    m_band.Clear();
    std::vector<double> window(static_cast<size_t>(kFrame));
    WindowHamming(kFrame, window.data());
    if (!m_frames.Init(kFrame, kBins, m_channels, m_channels, window)) {
        ShowMessageId(kStringNoMemory, Msg::Ok | Msg::IconError);
        return 0;
    }
    m_frames.SetShaper([this](double* const* spectra, int n) {
        for (int c = 0; c < m_channels; ++c) ApplyBinGains(spectra[c], n, m_gains.data());
    });
    m_bChanged = true;
    return 1;
}

int32_t CHumFilter::Emit(double x, double v, int channel)
{
    const double band = m_band.Run(v, channel < 0 ? 0 : channel);
    const double y = v - band * (1.0 - m_residualGain);
    return OutputSample(int32_t(x), m_nParam[kKeepResidue] ? x - y : y, channel);
}

int CHumFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const auto gather = [this](const int32_t* s, double* a, double*) {
        for (int c = 0; c < m_channels; ++c) a[c] = s[c];
    };
    const auto toSample = [this](double x, double v, int ch) { return Emit(x, v, ch); };
    return RunBlockThroughFrames(input, output, m_frames, m_channels, gather, toSample);
}

int CHumFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    int result = 1;
    if (!g_bAbort) {
        if (m_bChanged) DeriveWorkingValues();
        const auto toSample = [this](double x, double v, int ch) { return Emit(x, v, ch); };
        result = FlushFrames(m_frames, output, m_channels, toSample);
    }
    m_frames.Release();
    return result;
}
