// filters/effects/CompressorFilter.cpp — detectors, gain laws and the per-frame dynamics chain.
#include "CompressorFilter.h"

#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "dsp/IirDesign.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCompressorOffset = 0.01;  // keeps the detectors off exact zero
constexpr double kScale = 1.0 / 8388607.0;  // 24-bit sample to full scale 1
constexpr double kReleaseTarget = 0.38;     // a peak falls to 0.38 of itself in the release time
constexpr int kDefaultCrossoverHz = 4000;
constexpr int kMinCrossoverHz = 200, kMaxCrossoverHz = 11000;

double FromTenthsDb(int tenths)
{
    return std::pow(10.0, tenths / 200.0);
}

double CompressorCorner(double hz, int rate)
{
    return std::clamp(hz, 1.0, 0.45 * double(rate));
}

}  // namespace

CCompressorFilter::CCompressorFilter()
{
    SetIdentity(FilterType::kDynamics, "Dynamics", "Dynamics");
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
    // A run starts fully compressed and releases toward the signal.
    for (PeakDetector* d : {&m_compressor, &m_expanderDetector}) d->Reset(1.0);
    const int rate = std::max(input.GetSampleRate(), 1);
    m_crossoverHz =
        CompressorCorner(std::min(m_nParam[kCrossoverHz], int(std::trunc(0.45 * rate))), rate);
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
    m_outputGain = FromTenthsDb(m_nParam[kOutputLevel]);
    m_alc = m_nParam[kAlc] != 0;
    m_deEsser = m_nParam[kDeEsser] != 0;
    m_expander = m_nParam[kExpander] != 0;
    m_expanderThreshold = FromTenthsDb(m_nParam[kExpanderThreshold]);
    m_release = std::pow(kReleaseTarget, 1.0 / (rate * releaseSeconds));
    m_compressorLaw.Set(m_threshold, 10.0 / std::max(m_nParam[kRatio], 1) - 1.0, m_release);
    m_expanderLaw.Set(m_expanderThreshold, m_nParam[kExpanderRatio] / 10.0 - 1.0, m_release);
    for (PeakDetector* d : {&m_compressor, &m_expanderDetector})
        IirLowPass1(CompressorCorner(1.0 / attackSeconds, rate), rate, d->envelope.a[0],
                    d->envelope.a[1], d->envelope.b[1], 0);
    m_crossoverHz =
        CompressorCorner(std::min(m_nParam[kCrossoverHz], int(std::trunc(0.45 * rate))), rate);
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

inline double CCompressorFilter::CompressorGainOf(const PeakDetector& d)
{
    if (!m_alc && d.peak < m_threshold) {
        m_compressorLaw.Forget();
        return 1.0;
    }
    return m_compressorLaw.Of(d);
}

inline double CCompressorFilter::ExpanderGainOf(const PeakDetector& d)
{
    if (m_expanderThreshold < d.peak) {
        m_expanderLaw.Forget();
        return 1.0;
    }
    return m_expanderLaw.Of(d);
}

// One frame: Channels values of x in, the same number of results out (before the bypass rules).
template <int Channels>
inline void CCompressorFilter::ProcessFrame(const int32_t* x, double* out)
{
    constexpr bool stereo = Channels == 2;
    double m = stereo ? (double(x[0]) + x[stereo ? 1 : 0] + kCompressorOffset) / 2 * kScale
                      : (x[0] + kCompressorOffset) * kScale;
    double gE = 1.0;
    if (m_expander) {
        m_expanderDetector.Step(m, m_release);
        gE = ExpanderGainOf(m_expanderDetector);
    }
    m *= gE;
    std::array<double, 2> low{};
    if (m_deEsser) {
        if constexpr (stereo) {
            low[0] = m_deEsserLowPass.Run(x[0] + kCompressorOffset, 0);
            low[1] = m_deEsserLowPass.Run(x[1] + kCompressorOffset, 1);
            m = kScale * gE * ((x[0] - low[0]) + (x[1] - low[1])) / 2;
        } else {
            low[0] = m_deEsserLowPass.Run(gE * (x[0] + kCompressorOffset), 0);
            m = kScale * (x[0] - low[0]);
        }
    }
    m_compressor.Step(m, m_release);
    const double gC = CompressorGainOf(m_compressor);
    for (int c = 0; c < Channels; ++c) {
        double y = m_deEsser
                       ? gC * (x[c] - low[std::size_t(c)]) + gE * m_outputGain * low[std::size_t(c)]
                       : x[c] * gC * gE * m_outputGain;
        if (m_eqActive) y = m_eqSection[std::size_t(c)].Run(y);
        out[c] = y;
    }
    m_compressorGain = gC;
    m_expanderGain = gE;
}

// A whole number of frames from x to out, through the bypass and channel rules. The channel
// count is a template argument so that the per-frame work has no branch on it.
template <int Channels>
void CCompressorFilter::RunFrames(const int32_t* x, std::ptrdiff_t samples, int32_t* out)
{
    double y[Channels];
    for (std::ptrdiff_t i = 0; i < samples; i += Channels) {
        ProcessFrame<Channels>(x + i, y);
        for (int c = 0; c < Channels; ++c)
            out[i + c] = OutputSample(x[i + c], y[c], Channels == 2 ? c : int(kMonoChannel));
    }
}

int CCompressorFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(std::max(input.GetSampleRate(), 1));
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    const int channels = input.GetChannels() >= 2 ? 2 : 1;
    const std::ptrdiff_t whole = count / channels * channels;
    m_out.resize(std::size_t(whole));
    if (channels == 2)
        RunFrames<2>(x, whole, m_out.data());
    else
        RunFrames<1>(x, whole, m_out.data());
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
