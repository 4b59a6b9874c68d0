// filters/frequency/DssFilter.cpp — dynamic spectral subtraction: references, the subtraction
// rule per mode, presets and the frame run.
#include "DssFilter.h"

#include "dsp/Windows.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/FrameRun.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPresetValues = 9;  // p0..p8; p9 and p10 are stored as 0

int DssBinsOfCode(int code)
{
    return 1 << (std::clamp(code, 0, CDssFilter::kMaxSizeCode) + 8);
}

// Scales bin k of a spectrum by max((m - f noise) / m, 0).
void Subtract(double* spectrum, int n, int k, double m, double f, double noise)
{
    if (m <= 0.0) return;
    ScaleBin(spectrum, n, k, std::max((m - f * noise) / m, 0.0));
}

}  // namespace

CDssFilter::CDssFilter()
{
    SetIdentity(FilterType::kSpectralSubtraction, "DSS", "DSS");
    m_nParam[kAttenuation] = 50;
    m_nParam[kSizeCode] = 3;
    m_nParam[kHopPercent] = 50;
}

int CDssFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    FilterParams stored{};
    std::copy_n(m_nParam.begin(), kPresetValues, stored.begin());
    return SavePresetInts(name, stored.data(), kParamCount);
}

int CDssFilter::LoadPreset(const QString& name)
{
    int values[15] = {};
    int count = 15;
    if (LoadPresetInts(name, values, count) != 0) return 1;
    FilterParams params = m_nParam;
    for (int i = 0; i <= kLevel && i < count; ++i) params[size_t(i)] = values[i];
    params[kHopPercent] = std::clamp(params[kHopPercent], 50, 90);
    SetParams(params);
    return 0;
}

void CDssFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_mode = m_nParam[kMode];
    m_factor = 1.5 * std::clamp(m_nParam[kAttenuation], 0, 1000) / 100.0;
    m_outputGain = std::pow(10.0, std::clamp(m_nParam[kLevel], -2000, 2000) / 200.0);
    const int64_t offset = m_nParam[kOffset];
    const int64_t limit = m_delay[0].MaxDelay() + int64_t(m_delay[1].MaxDelay());
    m_offset = int(std::clamp<int64_t>(offset, -limit, limit));
}

int CDssFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    const int bins = DssBinsOfCode(m_nParam[kSizeCode]);
    const int n = 2 * bins;
    m_historyLength = m_channels == 2 ? 2 * n : n;
    const int delay = int(std::min<int64_t>(std::llabs(int64_t(m_nParam[kOffset])), kMaxOffset));
    // Mono delays through line 0; stereo delays one channel, the other line stays at depth 0.
    const bool rightDelayed = m_nParam[kOffset] >= 0;
    m_delay[0].Init(m_channels == 1 || !rightDelayed ? delay : 0);
    m_delay[1].Init(m_channels == 2 && rightDelayed ? delay : 0);

    std::vector<double> window(static_cast<size_t>(n));
    WindowHamming(n, window.data());
    const int hop = int(std::clamp(m_nParam[kHopPercent], 50, 90) / 100.0 * n);
    if (!m_frames.Init(n, hop, 2, m_channels, window)) {
        ShowMessageId(kStringNoMemory, Msg::Ok | Msg::IconError);
        return 0;
    }
    m_frames.SetShaper([this](double* const* spectra, int size) { ShapeFrame(spectra, size); });
    m_bChanged = true;
    return 1;
}

void CDssFilter::Gather(const int32_t* samples, double* analysis, double* originals)
{
    if (m_channels == 1) {
        m_delay[0].Push(samples[0]);
        analysis[0] = samples[0];
        analysis[1] = m_delay[0].Read(std::abs(m_offset));
        return;
    }
    m_delay[0].Push(samples[0]);
    m_delay[1].Push(samples[1]);
    analysis[0] = m_offset < 0 ? m_delay[0].Read(-m_offset) : samples[0];
    analysis[1] = m_offset > 0 ? m_delay[1].Read(m_offset) : samples[1];
    originals[0] = samples[0];
    originals[1] = samples[1];
}

void CDssFilter::ShapeFrame(double* const* spectra, int n)
{
    double* left = spectra[0];
    double* right = spectra[1];
    const double a = m_factor;
    for (int k = 0; k <= n / 2; ++k) {
        const double ml = BinMagnitude(left, n, k) / n;
        const double mr = BinMagnitude(right, n, k) / n;
        if (m_channels == 1) {
            if (m_mode >= kDelayReference && m_mode <= kRightReference)
                Subtract(left, n, k, ml, a, mr);
        } else if (m_mode == kLeftReference) {
            Subtract(right, n, k, mr, 2 * a, ml);
        } else if (m_mode == kRightReference) {
            Subtract(left, n, k, ml, 2 * a, mr);
        } else {
            const double noise = (ml + mr) / 2;
            Subtract(left, n, k, ml, a, noise);
            Subtract(right, n, k, mr, a, noise);
        }
    }
    // The binaural modes put the cleaned channel on both sides.
    if (m_channels == 2 && m_mode == kLeftReference) std::copy(right, right + n, left);
    if (m_channels == 2 && m_mode == kRightReference) std::copy(left, left + n, right);
}

int CDssFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const auto gather = [this](const int32_t* s, double* a, double* o) { Gather(s, a, o); };
    const auto toSample = [this](double x, double y, int ch) {
        return OutputSample(int32_t(x), y * m_outputGain, ch);
    };
    return RunBlockThroughFrames(input, output, m_frames, m_channels, gather, toSample);
}

int CDssFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    int result = 1;
    if (!g_bAbort) {
        if (m_bChanged) DeriveWorkingValues();
        const auto toSample = [this](double x, double y, int ch) {
            return OutputSample(int32_t(x), y * m_outputGain, ch);
        };
        result = FlushFrames(m_frames, output, m_channels, toSample);
    }
    m_frames.Release();
    return result;
}
