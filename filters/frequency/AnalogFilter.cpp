// filters/frequency/AnalogFilter.cpp — the dynamic noise filter: detector, level tracking and the
// table of first-order low-passes.
#include "AnalogFilter.h"

#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "filters/shared/PresetOrder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::array<int, 7> kPresetOrder{2, 3, 0, 1, 5, 4, 6};
constexpr double kMaxLevel = 1023.0 * 256.0;
constexpr double kQuiet = 0.01;  // detector value of silence
constexpr double kInputOffset = 0.01;

}  // namespace

CAnalogFilter::CAnalogFilter() : m_a0(kLevels, 1.0), m_b1(kLevels, 0.0)
{
    SetIdentity(FilterType::kDynamicNoise, "DynamicNoise", "Dynamic Noise");
    // A fresh filter: threshold 10, 4 kHz floor, 5 ms attack, 100 ms release, 0 dB HF gain.
    m_nParam[kThreshold] = 10;
    m_nParam[kFilterFreq] = 4000;
    m_nParam[kAttackMs] = 5;
    m_nParam[kReleaseMs] = 100;
}

int CAnalogFilter::SavePreset(const QString& name)
{
    return SavePresetInOrder(*this, name, kPresetOrder);
}

int CAnalogFilter::LoadPreset(const QString& name)
{
    if (LoadPresetInOrder(*this, name, kPresetOrder) != 0) return 1;
    m_nParam[4] = 0;
    return 0;
}

void CAnalogFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    const int ceiling = int(0.45 * m_rate);
    if (m_nParam[kFilterFreq] > ceiling) m_nParam[kFilterFreq] = ceiling;
    // Zero or negative values have no sound design: the floor, attack and release stay positive.
    const double floorHz = std::max(m_nParam[kFilterFreq], 1);
    const double attackMs = std::max(m_nParam[kAttackMs], 1);
    const double releaseMs = std::max(m_nParam[kReleaseMs], 1);
    m_threshold = 128.0 * m_nParam[kThreshold];
    m_detector.Design(IirSection::Kind::HighPass, 1, floorHz, m_rate, 0);
    m_attack.Design(IirSection::Kind::LowPass, 1,
                    std::min(500.0 / (std::numbers::pi * attackMs), 0.45 * m_rate), m_rate, 0);
    m_release = std::pow(0.38, 1.0 / (m_rate * releaseMs / 1000.0));
    const double f = std::pow(10.0, std::clamp(m_nParam[kHfGain], -1200, 1200) / 200.0);
    m_enhancer = m_nParam[kEnhancer] != 0;
    m_hf = m_enhancer ? f - 1.0 : f;
    const double step = (m_rate / 2 - floorHz) / kLevels;
    for (int k = 0; k < kLevels; ++k) {
        const double t = std::tan(std::numbers::pi * (floorHz + k * step) / m_rate);
        m_a0[size_t(k)] = 1.0 / (1.0 / t + 1.0);
        m_b1[size_t(k)] = (1.0 - 1.0 / t) * m_a0[size_t(k)];
    }
}

int CAnalogFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    DeriveWorkingValues();
    m_level = 1023.0;
    m_levelIndex = 0;
    m_detector.Clear();
    m_attack.Clear();
    m_lowPass.fill(0.0);
    m_bChanged = true;
    return 1;
}

int CAnalogFilter::TrackLevel(double detectorInput)
{
    double d = std::abs(m_detector.Run(detectorInput, 0));
    if (d < m_threshold) d = kQuiet;
    const double e = m_attack.Run(d, 0);
    m_level = m_level > e ? m_level * m_release : e;
    m_level = std::min(m_level, kMaxLevel);
    return std::clamp(int(m_level / 256.0), 0, kLevels - 1);
}

int CAnalogFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const bool stereo = input.GetChannels() >= 2;
    const int32_t* start = input.GetBlockStart();
    std::ptrdiff_t index = 0;
    int k = m_levelIndex;
    const int result = ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        const std::ptrdiff_t i = index++;
        if (!stereo)
            k = TrackLevel(x);
        else if (channel == kLeftChannel && i + 1 < BlockSampleCount(input))
            k = TrackLevel((double(start[i]) + start[i + 1] + kInputOffset) / 2);
        double& w1 = m_lowPass[size_t(channel < 0 ? 0 : channel)];
        const double w = x + kInputOffset - m_b1[size_t(k)] * w1;
        const double y = m_a0[size_t(k)] * (w + w1);
        w1 = w;
        const double out = m_enhancer ? x + m_hf * (x - y) : y + m_hf * (x - y);
        return OutputSample(x, out, channel);
    });
    m_levelIndex = k;
    if (m_bRunning && m_pDialog)
        if (auto* view = dynamic_cast<IAnalogNoiseView*>(m_pDialog)) view->ShowNoiseReduction(k);
    return result;
}

int CAnalogFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
