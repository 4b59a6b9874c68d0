// filters/noise/ContNoiseFilter.cpp — the continuous noise filter's lifecycle, presets, framing
// and overlap-add; the per-bin gain rules are in NoiseGains.cpp.
#include "ContNoiseFilter.h"

#include "NoiseDialogLink.h"
#include "NoiseGains.h"
#include "dsp/IirDesign.h"
#include "dsp/Windows.h"
#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

constexpr int kDefaultCurvePoints = 11;
constexpr double kPresetLevelScale = 256.0;
constexpr int kRefreshIntervalMs = 500;

uint32_t NowMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// norm[j] = 1 / (N x sum over every frame covering output position j of w^2): with analysis and
// synthesis windows and the unscaled inverse transform, a gain of 1 gives the input back for
// any hop up to N/2.
std::vector<double> OverlapNormaliser(const std::vector<double>& w, int hop)
{
    const int n = int(w.size());
    std::vector<double> norm(size_t(hop), 0.0);
    for (int j = 0; j < hop; ++j) {
        double sum = 0.0;
        for (int k = j; k < n; k += hop) sum += w[size_t(k)] * w[size_t(k)];
        norm[size_t(j)] = 1.0 / (n * std::max(sum, 1e-12));
    }
    return norm;
}

QString JoinValues(const std::vector<NoiseCurvePoint>& points, int which)
{
    QString text;
    for (const NoiseCurvePoint& p : points) {
        if (which == 0)
            text += QString::number(p.bin) + ',';
        else
            text +=
                QString::number((which == 1 ? p.left : p.right) / kPresetLevelScale, 'g', 10) + ',';
    }
    return text;
}

std::vector<double> SplitValues(const QString& text)
{
    std::vector<double> values;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return {};
        values.push_back(v);
    }
    return values;
}

}  // namespace

CContNoiseFilter::CContNoiseFilter()
{
    SetIdentity(kType, "ContinuousNoise", "Continuous Noise");
    m_nParam = {kRanges[kAttack].def,
                kRanges[kRelease].def,
                kRanges[kAttenuation].def,
                8192,
                50,
                kDefaultCurvePoints,
                kNormal,
                1,
                0,
                0,
                0};
    m_points.assign(kDefaultCurvePoints, NoiseCurvePoint{});
    m_threshL.assign(kMaxBins, 0.0);
    m_threshR.assign(kMaxBins, 0.0);
    m_bUseOldFft = settings::kUseOldFFT.Read();
}

int CContNoiseFilter::ClampBins(int bins)
{
    bins = std::clamp(bins, kMinBins, kMaxBins);
    return int(std::bit_floor(unsigned(bins)));
}

bool CContNoiseFilter::SetNoisePrint(const double* left, const double* right, int count,
                                     bool takeRoot)
{
    if (left == nullptr || count < kMinBins || count > kMaxBins) return false;
    if (right == nullptr) right = left;
    for (int k = 0; k < count; ++k) {
        m_threshL[size_t(k)] = takeRoot ? std::sqrt(std::max(left[k], 0.0)) : left[k];
        m_threshR[size_t(k)] = takeRoot ? std::sqrt(std::max(right[k], 0.0)) : right[k];
    }
    m_nBins = count;
    m_n = 2 * count;
    m_nParam[kBins] = count;
    m_bHasThresholds = true;
    m_bCurvePending = false;
    m_bChanged = true;
    return true;
}

int CContNoiseFilter::GetNoisePrint(double* left, double* right) const
{
    for (int k = 0; k < m_nBins; ++k) {
        if (left != nullptr) left[k] = std::sqrt(std::max(m_threshL[size_t(k)], 0.0));
        if (right != nullptr) right[k] = std::sqrt(std::max(m_threshR[size_t(k)], 0.0));
    }
    return m_nBins;
}

bool CContNoiseFilter::SetThresholdCurve(const std::vector<NoiseCurvePoint>& points)
{
    if (points.size() < 3 || points.size() > size_t(kMaxCurvePoints)) return false;
    m_points = points;
    m_nParam[kCurvePoints] = int(points.size());
    m_bCurvePending = true;
    return true;
}

void CContNoiseFilter::BuildThresholdsFromCurve()
{
    const bool squared = !(IsChainOwned() && m_nParam[kArtifactSuppression] != 0);
    const int bins = ClampBins(m_nParam[kBins]);
    for (int k = 0; k < bins; ++k) {
        double l = InterpolateCurve(m_points, k, true);
        double r = InterpolateCurve(m_points, k, false);
        m_threshL[size_t(k)] = squared ? l * l : l;
        m_threshR[size_t(k)] = squared ? r * r : r;
    }
    m_nBins = bins;
    m_n = 2 * bins;
    m_bHasThresholds = true;
    m_bCurvePending = false;
    m_bChanged = true;
}

int CContNoiseFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    if (SavePresetInts(name, m_nParam.data(), kParamCount) == 0) return 0;
    const bool ok = WriteParm(name, "Bin", JoinValues(m_points, 0)) &&
                    WriteParm(name, "Amp", JoinValues(m_points, 1)) &&
                    WriteParm(name, "Amp2", JoinValues(m_points, 2));
    return ok ? 1 : 0;
}

int CContNoiseFilter::LoadPreset(const QString& name)
{
    FilterParams v = m_nParam;
    int count = kParamCount;
    if (LoadPresetInts(name, v.data(), count) != 0 || count < 8) return 1;
    for (int i = 0; i < 4; ++i) m_nParam[size_t(i)] = v[size_t(i)];
    // A stored Bins below 30 is an exponent; any value ends as a power of two in range.
    if (m_nParam[kBins] < 30) m_nParam[kBins] = 1 << std::clamp(m_nParam[kBins] + 8, 0, 16);
    m_nParam[kBins] = ClampBins(m_nParam[kBins]);
    m_nParam[kOverlap] = std::clamp(v[kOverlap], 10, 50);
    int points = v[kCurvePoints];
    if (points < 2 || points > 256) points = kDefaultCurvePoints;
    m_nParam[kCurvePoints] = points;
    m_nParam[kMode] = v[kMode];
    m_nParam[kArtifactSuppression] = v[kArtifactSuppression];
    m_nParam[kFreeze] = 0;
    if (count > kSmoothing) m_nParam[kSmoothing] = v[kSmoothing];
    m_bChanged = true;

    const std::vector<double> bins = SplitValues(ReadParm(name, "Bin"));
    const std::vector<double> left = SplitValues(ReadParm(name, "Amp"));
    const std::vector<double> right = SplitValues(ReadParm(name, "Amp2"));
    const size_t n = size_t(points);
    if (bins.size() != n || left.size() != n || right.size() != n) {
        ShowMessageId(kStringBadPreset, Msg::Ok);
        return 1;
    }
    m_points.assign(n, NoiseCurvePoint{});
    for (size_t i = 0; i < n; ++i)
        m_points[i] = {int32_t(std::clamp(bins[i], 0.0, double(kMaxBins))),
                       left[i] * kPresetLevelScale, right[i] * kPresetLevelScale};
    BuildThresholdsFromCurve();
    return 0;
}

int CContNoiseFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_begun = false;
    if (auto* link = dynamic_cast<INoiseDialogLink*>(GetDialog()))
        link->UpdateFilterThreshold();
    else if (m_bCurvePending)
        BuildThresholdsFromCurve();
    m_rate = input.GetSampleRate() > 0 ? input.GetSampleRate() : 44100;
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    if (!m_bHasThresholds) {
        ShowMessageId(kStringNoNoiseSampleStored, Msg::Ok);
        return 0;
    }
    m_nBins = ClampBins(m_nParam[kBins]);
    m_n = 2 * m_nBins;
    m_window.assign(size_t(m_n), 0.0);
    WindowHamming(m_n, m_window.data());
    for (Channel& ch : m_channel) {
        ch.frame.assign(size_t(m_n), 0.0);
        ch.spectrum.assign(size_t(m_n), 0.0);
        ch.ola.assign(size_t(m_n), 0.0);
        ch.smootherZ.assign(size_t(m_nBins), 0.0);
        ch.held.assign(size_t(m_nBins), 1.0);
        ch.estimate.assign(size_t(m_nBins), 0.0);
        ch.pending.clear();
        ch.pendingHead = 0;
    }
    m_work.assign(size_t(m_n), 0.0);
    m_smoothed.assign(size_t(m_nBins), 0.0);
    m_gains.assign(size_t(m_nBins), 1.0);
    m_levelHistory.assign(9, 0.0);
    m_powerHistory.assign(9, std::vector<double>(size_t(m_nBins), 0.0));
    m_historyFilled = false;
    m_historyPos = 0;
    m_firstFrame = true;
    m_statesFresh = true;
    m_inputCount = m_outputCount = 0;
    m_countdown = 2;
    m_averageGain = 1.0;
    if (m_bUseOldFft)
        rffti(m_n, m_fftpack);
    else
        m_fft.Init(m_n, FftOrder::Perm);
    m_bChanged = true;
    DeriveWorkingValues();
    m_lastRefreshMs = NowMs();
    m_begun = true;
    return 1;
}

void CContNoiseFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    const double attenuation = m_nParam[kAttenuation];
    m_mode = m_nParam[kMode];
    m_artifacts = m_nParam[kArtifactSuppression] != 0;
    m_freeze = m_nParam[kFreeze] != 0;
    m_smoothing = m_nParam[kSmoothing] != 0;
    const int hop = std::max(1, m_n * std::clamp(m_nParam[kOverlap], 10, 50) / 100);
    if (hop != m_hop || m_norm.size() != size_t(hop)) {
        // The hop fixes the frame grid: it changes only between runs (Begin derives first).
        if (m_inputCount == 0) m_hop = hop;
        m_norm = OverlapNormaliser(m_window, m_hop);
    }
    m_fill = m_inputCount == 0 ? m_n - m_hop : m_fill;
    if (m_inputCount == 0) m_skip = m_n - m_hop;
    m_bin20Hz = int(m_nBins * 40 / m_rate);
    m_bin150Hz = int(m_nBins * 300 / m_rate);
    m_refBin = std::min(int(m_nBins * 40000 / m_rate), m_nBins - 2);

    const double frameRate = m_rate / m_hop;
    const double attack =
        std::max(m_nParam[kAttack] / 1000.0, m_nBins / (m_rate * std::numbers::pi));
    const double release = std::max(m_nParam[kRelease], 1) / 1000.0;
    const double cutoff = std::min(1.0 / (2 * std::numbers::pi * attack), 0.45 * frameRate);
    IirLowPass1(cutoff, frameRate, m_a0, m_a1, m_b1, IirFamily::Butterworth);
    m_releaseDecay = std::pow(0.38, m_hop / (m_rate * release));
    m_aPriori = std::clamp(m_nParam[kRelease], 0, kArtifactWeight.max) / 1000.0;

    if (m_mode == kSpectralSubtraction)
        m_factor = attenuation * 1.5 / 100;
    else if (m_mode == kAutoSpectrum || m_mode == kForensic)
        m_factor = attenuation * 0.6 / 110 + 0.8;
    else
        m_factor = attenuation * 0.6 / 100 + 0.8;
    if (m_artifacts) m_factor = attenuation / 300;
    m_floor = std::pow(10.0, -attenuation / 20);
    m_history = std::clamp(int(m_rate * 8 / 44100), 1, 9);
    m_countdown = 2;
    if (m_statesFresh) {  // a gain of 1 in steady state: no fade-in at the start of a run
        const double steady = 1.0 / (1.0 + m_b1);
        for (Channel& ch : m_channel) std::fill(ch.smootherZ.begin(), ch.smootherZ.end(), steady);
        m_statesFresh = false;
    }
}

int CContNoiseFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (!m_begun) return 0;
    if (m_bChanged) DeriveWorkingValues();
    const int32_t* start = input.GetBlockStart();
    const std::ptrdiff_t count = input.GetWritePointer() - start;
    const int channels = std::clamp(input.GetChannels(), 1, 2);
    // The block's whole frames, in runs up to the end of the analysis frame: each run is
    // queued for the output and copied into the frame channel by channel.
    const std::ptrdiff_t frames = count / channels;
    bool ok = true;
    for (std::ptrdiff_t f = 0; f < frames && ok;) {
        const std::ptrdiff_t run = std::min<std::ptrdiff_t>(frames - f, m_n - m_fill);
        for (int c = 0; c < m_channels; ++c) {
            Channel& ch = m_channel[size_t(c)];
            const int32_t* x = start + f * channels + std::min(c, channels - 1);
            const std::size_t queued = ch.pending.size();
            ch.pending.resize(queued + size_t(run));
            int32_t* pending = ch.pending.data() + queued;
            double* frame = ch.frame.data() + m_fill;
            for (std::ptrdiff_t i = 0; i < run; ++i) {
                pending[i] = x[i * channels];
                frame[i] = pending[i];
            }
        }
        f += run;
        m_inputCount += run;
        m_fill += int(run);
        if (m_fill == m_n) ok = ProcessFrame(output, m_hop);
    }
    NotifyDialogAfterBlock();
    return ok ? 1 : 0;
}

int CContNoiseFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    bool ok = true;
    if (m_begun && !g_bAbort) {
        while (ok && m_outputCount < m_inputCount) {
            for (int c = 0; c < m_channels; ++c) {
                auto& frame = m_channel[size_t(c)].frame;
                std::fill(frame.begin() + m_fill, frame.end(), 0.0);
            }
            m_fill = m_n;
            ok = ProcessFrame(output, m_hop);
        }
    }
    m_averageGain = 1.0;
    m_begun = false;
    m_fft = RealFft();
    m_fftpack = FftpackWork();
    for (Channel& ch : m_channel) {
        ch.pending.clear();
        ch.pending.shrink_to_fit();
    }
    return ok ? 1 : 0;
}

void CContNoiseFilter::Transform(std::vector<double>& data, bool forward)
{
    if (m_bUseOldFft)
        forward ? rfftf(m_n, data.data(), m_fftpack) : rfftb(m_n, data.data(), m_fftpack);
    else
        forward ? m_fft.Forward(data.data()) : m_fft.Backward(data.data());
}

bool CContNoiseFilter::ProcessFrame(CWaveBuffer& output, int outputCount)
{
    for (int c = 0; c < m_channels; ++c) {
        Channel& ch = m_channel[size_t(c)];
        for (int j = 0; j < m_n; ++j)
            ch.spectrum[size_t(j)] = ch.frame[size_t(j)] * m_window[size_t(j)];
        Transform(ch.spectrum, true);
    }
    if (m_mode == kAutoSpectrum || m_mode == kForensic) UpdateAutoThresholds();
    double gainSum = 0.0;
    for (int c = 0; c < m_channels; ++c) {
        Channel& ch = m_channel[size_t(c)];
        ComputeGains(c, m_gains);
        const SpectrumLayout layout{m_bUseOldFft};
        for (int k = 1; k < m_nBins; ++k) {
            ch.spectrum[layout.Re(k)] *= m_gains[size_t(k)];
            ch.spectrum[layout.Im(k)] *= m_gains[size_t(k)];
            gainSum += m_gains[size_t(k)];
        }
        Transform(ch.spectrum, false);
        for (int j = 0; j < m_n; ++j)
            ch.ola[size_t(j)] += ch.spectrum[size_t(j)] * m_window[size_t(j)];
    }
    m_averageGain = gainSum / (double(m_channels) * std::max(1, m_nBins - 1));
    m_firstFrame = false;
    const bool ok = WriteFrameOutput(output, outputCount);
    for (int c = 0; c < m_channels; ++c) {  // slide the frame grid on by one hop
        Channel& ch = m_channel[size_t(c)];
        std::copy(ch.ola.begin() + m_hop, ch.ola.end(), ch.ola.begin());
        std::fill(ch.ola.end() - m_hop, ch.ola.end(), 0.0);
        std::copy(ch.frame.begin() + m_hop, ch.frame.end(), ch.frame.begin());
    }
    m_fill = m_n - m_hop;
    return ok;
}

bool CContNoiseFilter::WriteFrameOutput(CWaveBuffer& output, int count)
{
    // Frame positions before the first input sample are skipped; the rest are written up to the
    // end of the input.
    const int skipped = int(std::min<int64_t>(m_skip, count));
    m_skip -= skipped;
    const int frames = int(std::clamp<int64_t>(m_inputCount - m_outputCount, 0, count - skipped));
    m_run.resize(size_t(frames) * size_t(m_channels));
    for (int c = 0; c < m_channels; ++c) {
        Channel& ch = m_channel[size_t(c)];
        const int32_t* x = ch.pending.data() + ch.pendingHead;
        const double* ola = ch.ola.data() + skipped;
        const double* norm = m_norm.data() + skipped;
        const int kind = m_channels < 2 ? kMonoChannel : c;
        int32_t* out = m_run.data() + c;
        for (int j = 0; j < frames; ++j)
            out[size_t(j) * size_t(m_channels)] = OutputSample(x[j], ola[j] * norm[j], kind);
        ch.pendingHead += size_t(frames);
    }
    m_outputCount += frames;
    const bool ok = m_run.empty() || output.WriteSampleRun(m_run.data(), int(m_run.size())) != 0;
    for (Channel& ch : m_channel) {  // drop written input once it is a good part of the queue
        if (ch.pendingHead > 65536 && ch.pendingHead * 2 > ch.pending.size()) {
            ch.pending.erase(ch.pending.begin(),
                             ch.pending.begin() + std::ptrdiff_t(ch.pendingHead));
            ch.pendingHead = 0;
        }
    }
    return ok;
}

void CContNoiseFilter::NotifyDialogAfterBlock()
{
    if (!m_bRunning || GetDialog() == nullptr) return;
    const uint32_t now = NowMs();
    if (now - m_lastRefreshMs <= uint32_t(kRefreshIntervalMs)) return;
    m_lastRefreshMs = now;
    const bool automatic = m_mode == kAutoSpectrum || m_mode == kForensic;
    if (automatic && m_nParam[kUpdateSpectrum] != 0)
        if (auto* link = dynamic_cast<INoiseDialogLink*>(GetDialog())) link->RefreshSpectrum();
}
