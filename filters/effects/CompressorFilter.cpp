// filters/effects/CompressorFilter.cpp — detectors, gain laws and the per-frame dynamics chain.
#include "CompressorFilter.h"

#include "filters/basic/BlockSamples.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOffset = 0.01;            // keeps the detectors off exact zero
constexpr double kScale = 1.0 / 8388607.0;  // 24-bit sample to full scale 1
constexpr double kReleaseTarget = 0.38;     // a peak falls to 0.38 of itself in the release time
constexpr int kDefaultCrossoverHz = 4000;
constexpr int kMinCrossoverHz = 200, kMaxCrossoverHz = 11000;

double FromTenthsDb(int tenths)
{
    return std::pow(10.0, tenths / 200.0);
}

double Corner(double hz, int rate)
{
    return std::clamp(hz, 1.0, 0.45 * double(rate));
}

}  // namespace

double CCompressorFilter::Detector::Step(double level, double release)
{
    const double e = envelope.Run(std::abs(level), 0);
    peak = e >= peak ? e : peak * release;
    return peak;
}

CCompressorFilter::CCompressorFilter()
{
    SetIdentity(25, "Dynamics", "Dynamics");
    for (std::size_t i = 0; i < std::size(kRanges); ++i) m_nParam[i] = kRanges[i].def;
}

void CCompressorFilter::SetOutputEq(bool enable, double hz, double gain, double octaves)
{
    m_eq = {enable, hz, gain, octaves};
    m_bChanged = true;
}

int CCompressorFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0 || count < kParamCount) return 1;
    std::copy_n(values.begin(), kCrossoverHz, m_nParam.begin());
    const int hz = values[kCrossoverHz];
    m_nParam[kCrossoverHz] =
        hz >= kMinCrossoverHz && hz <= kMaxCrossoverHz ? hz : kDefaultCrossoverHz;
    m_bChanged = true;
    return 0;
}

int CCompressorFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    for (Detector* d : {&m_compressor, &m_expanderDetector}) {
        d->envelope.Clear();
        d->peak = 1.0;  // a run starts fully compressed and releases toward the signal
    }
    const int rate = std::max(input.GetSampleRate(), 1);
    m_crossoverHz = Corner(std::min(m_nParam[kCrossoverHz], int(std::trunc(0.45 * rate))), rate);
    m_deEsserLowPass.Design(IirSection::Kind::LowPass, 2, m_crossoverHz, rate, 0);
    m_deEsserLowPass.Clear();
    for (Biquad& s : m_eqSection) s.Clear();
    m_compressorGain = m_expanderGain = 1;
    m_lastMeter = {};
    m_bChanged = true;
    return 1;
}

void CCompressorFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    // Times and ratios are at least one unit: none of them may divide by zero.
    const double releaseSeconds = std::max(m_nParam[kRelease], 1) / 100.0;
    const double attackSeconds = std::max(m_nParam[kAttack], 1) / 10000.0;
    m_threshold = FromTenthsDb(m_nParam[kThreshold]);
    m_slope = 10.0 / std::max(m_nParam[kRatio], 1) - 1.0;
    m_outputGain = FromTenthsDb(m_nParam[kOutputLevel]);
    m_alc = m_nParam[kAlc] != 0;
    m_deEsser = m_nParam[kDeEsser] != 0;
    m_expander = m_nParam[kExpander] != 0;
    m_expanderThreshold = FromTenthsDb(m_nParam[kExpanderThreshold]);
    m_expanderExponent = m_nParam[kExpanderRatio] / 10.0 - 1.0;
    m_release = std::pow(kReleaseTarget, 1.0 / (rate * releaseSeconds));
    for (Detector* d : {&m_compressor, &m_expanderDetector})
        d->envelope.Design(IirSection::Kind::LowPass, 1, Corner(1.0 / attackSeconds, rate), rate,
                           0);
    m_crossoverHz = Corner(std::min(m_nParam[kCrossoverHz], int(std::trunc(0.45 * rate))), rate);
    m_deEsserLowPass.Design(IirSection::Kind::LowPass, 2, m_crossoverHz, rate, 0);

    m_eqActive = false;
    if (m_eq.on) {
        const double hz = std::min(m_eq.hz, 0.49 * rate);
        const double gain = m_eq.gain > 0 ? m_eq.gain : 0.0001;
        // A band reaching past 0.49 fs is left flat.
        if (hz * std::exp(m_eq.octaves * 0.69315 * 0.5) <= 0.49 * rate && hz > 0) {
            const Biquad design = PeakingBiquad(hz, rate, std::sqrt(gain), m_eq.octaves);
            for (Biquad& s : m_eqSection) {
                s.a = design.a;
                s.b = design.b;
            }
            m_eqActive = true;
        }
    }
}

double CCompressorFilter::CompressorGainOf(double peak) const
{
    if (!m_alc && peak < m_threshold) return 1.0;
    return std::pow(peak / m_threshold, m_slope);
}

double CCompressorFilter::ExpanderGainOf(double peak) const
{
    if (m_expanderThreshold < peak) return 1.0;
    return std::pow(peak / m_expanderThreshold, m_expanderExponent);
}

// One frame: channels values of x in, the same number of results out (before the bypass rules).
void CCompressorFilter::ProcessFrame(const int32_t* x, int channels, double* out)
{
    const bool stereo = channels == 2;
    double m = stereo ? (double(x[0]) + x[1] + kOffset) / 2 * kScale : (x[0] + kOffset) * kScale;
    double gE = 1.0;
    if (m_expander) gE = ExpanderGainOf(m_expanderDetector.Step(m, m_release));
    m *= gE;
    std::array<double, 2> low{};
    if (m_deEsser) {
        if (stereo) {
            low[0] = m_deEsserLowPass.Run(x[0] + kOffset, 0);
            low[1] = m_deEsserLowPass.Run(x[1] + kOffset, 1);
            m = kScale * gE * ((x[0] - low[0]) + (x[1] - low[1])) / 2;
        } else {
            low[0] = m_deEsserLowPass.Run(gE * (x[0] + kOffset), 0);
            m = kScale * (x[0] - low[0]);
        }
    }
    const double gC = CompressorGainOf(m_compressor.Step(m, m_release));
    for (int c = 0; c < channels; ++c) {
        double y = m_deEsser ? gC * (x[c] - low[std::size_t(c)]) + gE * m_outputGain * low[std::size_t(c)]
                             : x[c] * gC * gE * m_outputGain;
        if (m_eqActive) y = m_eqSection[std::size_t(c)].Run(y);
        out[c] = y;
    }
    m_compressorGain = gC;
    m_expanderGain = gE;
}

int CCompressorFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(std::max(input.GetSampleRate(), 1));
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    const int channels = input.GetChannels() >= 2 ? 2 : 1;
    double out[2];
    const std::ptrdiff_t whole = count / channels * channels;
    m_out.resize(std::size_t(whole));
    for (std::ptrdiff_t i = 0; i < whole; i += channels) {
        ProcessFrame(x + i, channels, out);
        for (int c = 0; c < channels; ++c) {
            const int channel = channels == 2 ? c : int(kMonoChannel);
            m_out[std::size_t(i + c)] = OutputSample(x[i + c], out[c], channel);
        }
    }
    if (!output.WriteSampleRun(m_out.data(), int(whole))) return 0;
    ReportMeters();
    return 1;
}

// While running with a window bound: the last gains and the clip state, at most every 50 ms.
void CCompressorFilter::ReportMeters()
{
    if (!m_bRunning || m_pDialog == nullptr) return;
    const bool clipped = CWaveBuffer::TakeClipFlag();
    auto* view = dynamic_cast<ICompressorView*>(m_pDialog);
    if (view == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastMeter <= std::chrono::milliseconds(kMeterIntervalMs) && !clipped) return;
    m_lastMeter = now;
    view->ShowGains(m_compressorGain, m_expanderGain, clipped);
}

int CCompressorFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
