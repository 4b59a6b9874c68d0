// filters/effects/TubeFilter.cpp — the valve stage: band filter, level control, transfer curve,
// output high-pass, dry/wet mix and the audio-EQ-cookbook tone stack.
#include "TubeFilter.h"

#include "TubeCurves.h"
#include "TubeMeterLink.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kFullScaleGain = 1.0 / 8388608.0;  // 2^-23: a 24-bit sample to about +-1
constexpr double kTubeDenormalGuard = 0.01;
constexpr double kCalibrationStep = 0.2;  // valve input either side of rest
constexpr auto kTubeMeterInterval = std::chrono::milliseconds(50);

struct SpectrumDesign {
    IirSection::Kind bandKind;
    double bandHz, outputHighPassHz;
};
// clang-format off
constexpr SpectrumDesign kSpectra[] = {
    {IirSection::Kind::HighPass, 2500, 500},  // Sweet
    {IirSection::Kind::HighPass,  700, 200},  // Warm
    {IirSection::Kind::HighPass,   20,  10},  // Full Range
    {IirSection::Kind::LowPass,   200,   5},  // Fat Bass
};
// clang-format on

// A design frequency strictly inside 0..rate/2.
double Corner(double hz, double rate)
{
    return std::clamp(hz, 0.001, 0.45 * rate);
}

enum class Tone { LowShelf, Peaking, HighShelf };

// One cookbook section, normalised to the helpers' convention: numerator a0..a2 over
// 1 + b1 z^-1 + b2 z^-2.
void DesignTone(FixedIirSection<2>& section, Tone tone, double hz, double gainDb, double rate)
{
    const double A = std::pow(10.0, gainDb / 40);
    const double w0 = 2 * std::numbers::pi * Corner(hz, rate) / rate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    double num[3], den[3];
    if (tone == Tone::Peaking) {
        const double alpha = sw * std::sinh(std::log(2.0) / 2 * 3 * w0 / sw);
        num[0] = 1 + alpha * A, num[1] = -2 * cw, num[2] = 1 - alpha * A;
        den[0] = 1 + alpha / A, den[1] = -2 * cw, den[2] = 1 - alpha / A;
    } else {
        const double s = sw * std::sqrt(2 * A);
        const double sign = tone == Tone::LowShelf ? 1.0 : -1.0;  // mirrors the high shelf
        num[0] = A * ((A + 1) - sign * (A - 1) * cw + s);
        num[1] = sign * 2 * A * ((A - 1) - sign * (A + 1) * cw);
        num[2] = A * ((A + 1) - sign * (A - 1) * cw - s);
        den[0] = (A + 1) + sign * (A - 1) * cw + s;
        den[1] = -sign * 2 * ((A - 1) + sign * (A + 1) * cw);
        den[2] = (A + 1) + sign * (A - 1) * cw - s;
    }
    for (int k = 0; k < 3; ++k) section.a[size_t(k)] = num[k] / den[0];
    section.b[1] = den[1] / den[0];
    section.b[2] = den[2] / den[0];
}

}  // namespace

CTubeFilter::CTubeFilter()
{
    SetIdentity(FilterType::kValveAmplifier, "VirtualValve", "Virtual Valve");
    m_nParam = kConstructed;
    m_lastMeter = std::chrono::steady_clock::now();
}

bool CTubeFilter::TakeClipFlag()
{
    const bool clipped = m_clipped;
    m_clipped = false;
    return clipped;
}

int CTubeFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    const double rate = std::max(input.GetSampleRate(), 1);
    m_envelope.Design(IirSection::Kind::LowPass, 1, Corner(150, rate), rate, 0);
    m_band.Clear();
    m_envelope.Clear();
    m_outputHighPass.Clear();
    for (Channel& c : m_channel) {
        c.peak = 0;
        for (auto& section : c.tone) section.Clear();
    }
    m_meterDue = true;
    m_bChanged = true;
    return 1;
}

void CTubeFilter::DesignToneStack(double rate)
{
    const double hz[3] = {175, 900, 3000};
    const Tone tones[3] = {Tone::LowShelf, Tone::Peaking, Tone::HighShelf};
    for (int k = 0; k < 3; ++k) {
        const int cut = m_nParam[size_t(kLowCut + k)];
        m_toneActive[size_t(k)] = cut != 0;
        for (Channel& c : m_channel)
            DesignTone(c.tone[size_t(k)], tones[k], hz[k], -double(cut) / 100.0, rate);
    }
}

void CTubeFilter::DeriveWorkingValues(double rate)
{
    m_bChanged = false;
    DesignToneStack(rate);
    m_gated = m_nParam[kHiNoise] != 0;
    if (m_gated) {
        m_levelAmount = m_nParam[kDetail] * 8388608.0 / 300;
        m_envelope.Design(IirSection::Kind::LowPass, 1, Corner(5000, rate), rate, 0);
        m_decay = std::pow(0.38, 1 / (0.3 * rate));
    } else {
        m_levelAmount = m_nParam[kDetail] / 76800.0;
        m_envelope.Design(IirSection::Kind::LowPass, 1, Corner(150, rate), rate, 0);
        m_decay = 0;
    }
    const int setting = m_nParam[kSpectrum];
    const int spectrum = setting >= kSweet && setting <= kFatBass ? setting : kSweet;
    const SpectrumDesign& design = kSpectra[spectrum];
    m_band.Design(design.bandKind, 2, Corner(design.bandHz, rate), rate, 0);
    m_outputHighPass.Design(IirSection::Kind::HighPass, 1, Corner(design.outputHighPassHz, rate),
                            rate, 0);
    if (spectrum == kFullRange) m_levelAmount = 0;

    m_curve = m_nParam[kCurve] >= 0 && m_nParam[kCurve] < 12 ? m_nParam[kCurve] : 12;
    m_bias = TubeCurveIgnoresBias(m_curve) ? 0.0 : m_nParam[kOperatingPoint] / 100.0;
    m_gain = m_nParam[kDrive] / 10.0 * kFullScaleGain;
    m_rest = TubeTransfer(m_curve, 0, m_bias);
    double slope = (std::abs(TubeTransfer(m_curve, -kCalibrationStep, m_bias) - m_rest) +
                    std::abs(TubeTransfer(m_curve, kCalibrationStep, m_bias) - m_rest)) /
                   kCalibrationStep / 2;
    if (slope == 0) slope = 0.1;
    m_normaliser = 2 / (m_gain * slope + 1e-100);

    const double mix = m_nParam[kMix] / 100.0;
    if (spectrum == kFullRange) {
        m_wet = mix * 0.707;
        m_dry = 1 - mix;
    } else {
        m_wet = mix;
        m_dry = 0.5 + 0.5 * (1 - mix);
    }
}

double CTubeFilter::Sample(double x, int channel)
{
    const int c = channel < 0 ? 0 : channel;
    Channel& state = m_channel[size_t(c)];
    const double band = m_band.Run(x + kTubeDenormalGuard, c);
    const double envelope = m_envelope.Run(std::abs(band), c);
    double level = 1, gate = 1;
    if (m_gated) {
        state.peak = envelope >= state.peak ? envelope : state.peak * m_decay;
        if (m_levelAmount > state.peak) {
            const double share = state.peak / m_levelAmount;
            gate = share * share;
            m_gateActive = true;
        }
        level = 100 / (envelope * 20 / 76800 + 100);
    } else {
        level = 100 / (m_levelAmount * envelope + 100);
    }
    const double u = gate * band * level * m_gain;
    m_gridLow = std::min(m_gridLow, u + m_bias);
    m_gridHigh = std::max(m_gridHigh, u + m_bias);
    const double valve = (TubeTransfer(m_curve, u, m_bias) - m_rest) * m_normaliser * m_wet;
    const double highPassed = m_outputHighPass.Run(valve, c);
    double z = m_wet * highPassed + m_dry * band + (x - band);
    for (size_t k = 0; k < 3; ++k)
        if (m_toneActive[k]) z = state.tone[k].Run(z);
    return z;
}

int CTubeFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(std::max(input.GetSampleRate(), 1));
    m_gridLow = m_gridHigh = m_bias;
    const int result = ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        return OutputSample(x, Sample(x, channel), channel);
    });
    if (result == 0) return 0;
    if (CWaveBuffer::TakeClipFlag()) {
        m_clipped = true;
        if (m_pDialog != nullptr) m_pDialog->OnClip();
    }
    ReportMeter();
    return 1;
}

void CTubeFilter::ReportMeter()
{
    auto* meter = dynamic_cast<ITubeMeterLink*>(m_pDialog);
    if (!m_bRunning || meter == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_meterDue && now - m_lastMeter <= kTubeMeterInterval) return;
    meter->DrawOperatingMeter(m_gridLow, m_gridHigh, m_gateActive ? 1 : 0);
    m_lastMeter = now;
    m_meterDue = false;
    m_gateActive = false;
}

int CTubeFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
