// filters/hum/HumFilter.cpp — harmonic reject: the fundamental's band-pass and the harmonic cuts.
#include "HumFilter.h"

#include "dsp/Windows.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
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
    SetIdentity(FilterType::kHarmonicReject, "HarmReject", "Harmonic Reject");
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

int CHumFilter::WriteReady(CWaveBuffer& output)
{
    const int n = m_frames.ReadyCount();
    if (n == 0) return 1;  // the first frame's outputs fall on its leading zeros
    const std::size_t total = std::size_t(n) * std::size_t(m_channels);
    m_band0.resize(std::size_t(n));
    m_band1.resize(std::size_t(n));
    m_results.resize(total);
    m_samples.resize(total);
    const int last = m_channels - 1;
    const double* filtered[2] = {m_frames.ReadyOutputs(0), m_frames.ReadyOutputs(last)};
    double* band[2] = {m_band0.data(), m_band1.data()};
    m_band.RunBlock(filtered, band, m_channels, n);

    const double share = 1.0 - m_residualGain;
    const bool residue = m_nParam[kKeepResidue] != 0;
    for (int c = 0; c < m_channels; ++c) {
        const double* x = m_frames.ReadyInputs(c);
        const double* v = filtered[c];
        const double* b = band[c];
        double* result = m_results.data() + c;
        for (int i = 0; i < n; ++i) {
            const double y = v[i] - b[i] * share;
            result[std::ptrdiff_t(i) * m_channels] = residue ? x[i] - y : y;
        }
    }
    if (m_bBypass || m_bKeepResidue || m_bLeftOnly || m_bRightOnly) {
        for (int c = 0; c < m_channels; ++c) {
            const double* x = m_frames.ReadyInputs(c);
            const int channel = m_channels < 2 ? kMonoChannel : c;
            for (int i = 0; i < n; ++i) {
                const std::size_t at = std::size_t(i) * std::size_t(m_channels) + std::size_t(c);
                m_samples[at] = OutputSample(int32_t(x[i]), m_results[at], channel);
            }
        }
    } else {
        TruncateToSamples(m_results.data(), m_samples.data(), std::ptrdiff_t(total));
    }
    return output.WriteSampleRun(m_samples.data(), int(total)) ? 1 : 0;
}

int CHumFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    return RunBlockThroughFramesInRuns(input, m_frames, [&] { return WriteReady(output); });
}

int CHumFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    int result = 1;
    if (!g_bAbort) {
        if (m_bChanged) DeriveWorkingValues();
        while (result && m_frames.Flush()) result = WriteReady(output);
    }
    m_frames.Release();
    return result;
}
