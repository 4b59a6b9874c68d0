// filters/frequency/FftGainFilter.cpp — the spectral equaliser: gains from the curve and the
// spectra, spectrum sampling, presets with the curve, and the frame run.
#include "FftGainFilter.h"

#include "FftBinCurve.h"
#include "dsp/Windows.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/FrameRun.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEmptyBin = 0.0001;  // accumulator start and gain floor
constexpr double kMaxRatio = 100.0;   // cap of the inverse and difference ratios
constexpr int kDefaultPoints = 11;
constexpr double kPresetAmpScale = 256.0;

int SpectralBinsOfCode(int code)
{
    return 1 << (std::clamp(code, 0, CSpectralFilter::kMaxSizeCode) + 8);
}

double Floored(double v)
{
    return v > 0.0 ? v : kEmptyBin;
}

}  // namespace

CSpectralFilter::CSpectralFilter()
{
    SetIdentity(FilterType::kSpectral, "Spectral", "Spectral Filter");
    // A fresh filter is transparent: manual mode, 0 dB, 8192 bins, 50 % hop, a flat curve.
    m_nParam[kGainDb] = 0;
    m_nParam[kSizeCode] = 5;
    m_nParam[kHopPercent] = 50;
    m_nParam[kPointCount] = kDefaultPoints;
    ResetAccumulator();
    ResetCurve(kDefaultPoints, m_bins);
}

// --- Spectra and gains ---------------------------------------------------------------------

void CSpectralFilter::ResetAccumulator()
{
    m_accumulator.assign(size_t(m_bins), kEmptyBin);
    m_framesAccumulated = 0;
}

void CSpectralFilter::SetSampleMode(int mode, bool autoSample, bool reset)
{
    m_mode = mode;
    m_sampling = autoSample;
    if (!reset) return;
    ResetAccumulator();
    m_sampleValid = false;
}

void CSpectralFilter::SetSampledSpectrum(const double* values, int& count)
{
    m_sampled.assign(values, values + m_bins);
    m_sampleValid = true;
    count = m_bins;
}

void CSpectralFilter::SetReferenceSpectrum(const double* values, int& count)
{
    m_reference.assign(values, values + m_bins);
    m_referenceValid = true;
    count = m_bins;
}

void CSpectralFilter::GetSampledSpectrum(double* values, int n) const
{
    const bool collecting = m_sampling && m_framesAccumulated < m_framesToAccumulate;
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        if (collecting && m_framesAccumulated > 0 && i < int(m_accumulator.size()))
            v = m_accumulator[size_t(i)] / m_framesAccumulated;
        else if (!collecting && m_sampleValid && i < int(m_sampled.size()))
            v = m_sampled[size_t(i)];
        values[i] = v;
    }
}

void CSpectralFilter::GetFrameSpectrum(double* values, int n) const
{
    for (int i = 0; i < n; ++i)
        values[i] = i < int(m_frameSpectrum.size()) ? m_frameSpectrum[size_t(i)] : 0.0;
}

void CSpectralFilter::GetGains(double* left, double* right, int& count) const
{
    std::copy(m_gainsLeft.begin(), m_gainsLeft.end(), left);
    std::copy(m_gainsRight.begin(), m_gainsRight.end(), right);
    count = int(m_gainsLeft.size());
}

void CSpectralFilter::GetCurve(std::vector<CurvePoint>& points, int& count, int& bins) const
{
    points = m_points;
    count = int(m_points.size());
    bins = m_bins;
}

void CSpectralFilter::ResetCurve(int count, int bins)
{
    m_points = DefaultCurve(count, bins, m_rate);
    BuildGains(bins, m_rate);
}

void CSpectralFilter::SetCurve(const std::vector<CurvePoint>& points, int count, int bins,
                               double rate)
{
    const size_t used = std::min(points.size(), size_t(std::max(count, 0)));
    if (used < 2) return;  // a curve needs two points
    m_points.assign(points.begin(), points.begin() + std::ptrdiff_t(used));
    BuildGains(bins, rate);
}

// The difference ratio R/S of bin i, faded in over the first four bins above the matched range's
// lower edge and faded out over its top B/128 bins; 1 outside the range.
double CSpectralFilter::MatchRatio(int i, int from, int to) const
{
    const double s = m_sampled[size_t(i)];
    if (s <= 0.0 || i <= from || i >= to) return 1.0;
    const double ratio = m_reference[size_t(i)] / s;
    const int q = std::max(m_bins / 128, 1);
    double d = 0.0;  // weight of the plain 1
    if (i - from <= 4)
        d = 1.0 - (i - from) / 4.0;
    else if (to - i < q)
        d = 1.0 - double(to - i) / q;
    return (1.0 - d) * ratio + d;
}

void CSpectralFilter::BuildGains(int bins, double rate)
{
    m_bins = std::clamp(bins, SpectralBinsOfCode(0), SpectralBinsOfCode(kMaxSizeCode));
    m_rate = rate > 0 ? rate : 44100.0;
    const std::vector<double> c = CurveOverBins(m_points, m_bins);
    const bool sample = m_sampleValid && int(m_sampled.size()) == m_bins;
    const bool reference = m_referenceValid && int(m_reference.size()) == m_bins;
    m_gainsLeft.assign(size_t(m_bins), 0.0);
    if (m_mode == kCopy && sample) {
        const double peak = *std::max_element(m_sampled.begin(), m_sampled.end());
        for (int i = 0; i < m_bins; ++i)
            m_gainsLeft[size_t(i)] =
                peak > 0 ? m_sampled[size_t(i)] / peak * Floored(c[size_t(i)]) : 0.0;
    } else if (m_mode == kInverse && sample) {
        double sum = 0.0;
        for (double s : m_sampled) sum += s;
        const double mean = sum / m_bins;
        for (int i = 0; i < m_bins; ++i)
            m_gainsLeft[size_t(i)] =
                std::min(mean / (m_sampled[size_t(i)] + 0.01), kMaxRatio) * Floored(c[size_t(i)]);
    } else if (m_mode == kDifference && sample && reference) {
        const double half = std::max(int(m_rate) / 2, 1);
        int from =
            m_nParam[kMatchLowHz] > 0 ? int(m_nParam[kMatchLowHz] * double(m_bins) / half) : 0;
        int to = m_nParam[kMatchHighHz] > 0 ? int(m_nParam[kMatchHighHz] * double(m_bins) / half)
                                            : m_bins;
        if (to < from) std::swap(from, to);
        for (int i = 0; i < m_bins; ++i)
            m_gainsLeft[size_t(i)] =
                std::min(MatchRatio(i, from, to), kMaxRatio) * Floored(c[size_t(i)]);
    } else {
        for (int i = 0; i < m_bins; ++i) m_gainsLeft[size_t(i)] = Floored(c[size_t(i)]);
    }
    m_gainsRight = m_gainsLeft;
}

// --- Presets -------------------------------------------------------------------------------

int CSpectralFilter::SavePreset(const QString& name)
{
    if (COvFilter::SavePreset(name) != 1) return 0;
    std::vector<double> bins, amps, amps2;
    for (const CurvePoint& p : m_points) {
        bins.push_back(p.bin);
        amps.push_back(p.amp / kPresetAmpScale);
        amps2.push_back(p.amp2 / kPresetAmpScale);
    }
    const bool written = WriteParm(name, "Bin", FormatList(bins, true)) &&
                         WriteParm(name, "Amp", FormatList(amps, false)) &&
                         WriteParm(name, "Amp2", FormatList(amps2, false));
    return written ? 1 : 0;
}

// Nothing changes unless the set and all three lists are read and agree on the point count.
int CSpectralFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0) return 1;
    values[kHopPercent] = std::clamp(values[kHopPercent], 50, 90);
    if (values[kPointCount] < 2 || values[kPointCount] > 256) values[kPointCount] = kDefaultPoints;
    values[kSizeCode] = std::clamp(values[kSizeCode], 0, kMaxSizeCode);
    const size_t points = size_t(values[kPointCount]);
    const std::vector<double> bins = ParseList(ReadParm(name, "Bin"));
    const std::vector<double> amps = ParseList(ReadParm(name, "Amp"));
    const std::vector<double> amps2 = ParseList(ReadParm(name, "Amp2"));
    if (bins.size() != points || amps.size() != points || amps2.size() != points) {
        ShowMessageId(kStringBadPreset, Msg::Ok);
        return 1;
    }
    m_nParam = values;
    m_points.resize(points);
    for (size_t i = 0; i < points; ++i)
        m_points[i] = {int32_t(std::clamp(bins[i], 0.0, double(SpectralBinsOfCode(kMaxSizeCode)))),
                       amps[i] * kPresetAmpScale, amps2[i] * kPresetAmpScale};
    m_mode = m_nParam[kMode];
    m_continuous = m_nParam[kContinuous] != 0;
    m_sampling = true;
    m_sampleValid = false;
    m_bins = SpectralBinsOfCode(m_nParam[kSizeCode]);
    ResetAccumulator();
    BuildGains(m_bins, m_rate);
    m_bChanged = true;
    return 0;
}

// --- The run -------------------------------------------------------------------------------

void CSpectralFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_mode = m_nParam[kMode];
    m_overallGain = std::pow(10.0, std::clamp(m_nParam[kGainDb], -200, 200) / 20.0) / kUnity;
    m_sampling = true;
    m_continuous = m_nParam[kContinuous] != 0;
    if (m_mode == kDifference && !m_continuous && m_sampleValid)
        m_framesAccumulated = m_framesToAccumulate;
    BuildGains(m_bins, m_rate);
}

int CSpectralFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    const int bins = SpectralBinsOfCode(m_nParam[kSizeCode]);
    if (bins != m_bins) {
        // Points were drawn for the old size: keep their frequencies.
        for (CurvePoint& p : m_points) p.bin = int32_t(int64_t(p.bin) * bins / m_bins);
        m_bins = bins;
        m_sampleValid = false;
        ResetAccumulator();
    }
    const int n = 2 * m_bins;
    m_framesToAccumulate = std::max(int(2.0 * m_rate / m_bins), 1);
    m_sampling = m_nParam[kAutoSample] != 0;
    m_continuous = m_nParam[kContinuous] != 0;
    if (!m_sampleValid && m_sampling) ResetAccumulator();
    if (int(m_accumulator.size()) != m_bins) ResetAccumulator();
    m_frameSpectrum.assign(size_t(m_bins), 0.0);

    std::vector<double> window(static_cast<size_t>(n));
    WindowBlackman(n, window.data());
    const int hop = int(std::clamp(m_nParam[kHopPercent], 50, 90) / 100.0 * n);
    if (!m_frames.Init(n, hop, m_channels, m_channels, window)) {
        ShowMessageId(kStringNoMemory, Msg::Ok | Msg::IconError);
        return 0;
    }
    m_frames.SetShaper([this](double* const* spectra, int size) {
        (void)size;
        ShapeFrame(spectra, size);
    });
    m_bChanged = true;
    return 1;
}

void CSpectralFilter::Accumulate()
{
    if (!m_sampling || m_framesAccumulated >= m_framesToAccumulate) return;
    for (int j = 0; j < m_bins; ++j) m_accumulator[size_t(j)] += m_frameSpectrum[size_t(j)];
    if (++m_framesAccumulated < m_framesToAccumulate) return;
    m_sampled.resize(size_t(m_bins));
    for (int j = 0; j < m_bins; ++j)
        m_sampled[size_t(j)] = m_accumulator[size_t(j)] / m_framesAccumulated;
    m_sampleValid = true;
    BuildGains(m_bins, m_rate);
    if (m_continuous) ResetAccumulator();
}

void CSpectralFilter::ShapeFrame(double* const* spectra, int n)
{
    for (int j = 0; j < m_bins; ++j) {
        double m = 0.0;
        for (int c = 0; c < m_channels; ++c) m += BinMagnitude(spectra[c], n, j) / n;
        m_frameSpectrum[size_t(j)] = m / m_channels;
    }
    ApplyBinGains(spectra[0], n, m_gainsLeft.data(), m_overallGain);
    if (m_channels > 1) ApplyBinGains(spectra[1], n, m_gainsRight.data(), m_overallGain);
    Accumulate();
}

int CSpectralFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const auto gather = [this](const int32_t* s, double* a, double*) {
        for (int c = 0; c < m_channels; ++c) a[c] = s[c];
    };
    const auto toSample = [this](double x, double y, int ch) {
        return OutputSample(int32_t(x), y, ch);
    };
    return RunBlockThroughFrames(input, output, m_frames, m_channels, gather, toSample);
}

int CSpectralFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    int result = 1;
    if (!g_bAbort) {
        if (m_bChanged) DeriveWorkingValues();
        const bool sampling = m_sampling;
        m_sampling = false;  // the zero-padded last frames are no part of the signal's spectrum
        const auto toSample = [this](double x, double y, int ch) {
            return OutputSample(int32_t(x), y, ch);
        };
        result = FlushFrames(m_frames, output, m_channels, toSample);
        m_sampling = sampling;
    }
    m_frames.Release();
    return result;
}
