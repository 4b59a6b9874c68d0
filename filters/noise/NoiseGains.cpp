// filters/noise/NoiseGains.cpp — per-bin gains and the automatic thresholds of the continuous
// noise filter. Gating: a bin below its threshold is pulled down by the attenuation factor, the
// gain smoothed by a first-order low-pass at the frame rate and held with an exponential
// release. Spectral subtraction: subtracts the scaled threshold magnitude. Artifact
// suppression: the decision-directed a-priori SNR estimate of Ephraim and Malah (1984), on
// power ratios as the method has it, with Berouti's over-subtraction (from 3.5 at -5 dB down
// to 1 at +20 dB), which avoids "musical noise".
#include "NoiseGains.h"

#include "ContNoiseFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr double kMaxAutoThreshold = 562949819203592.0;
// Forensic AFDF renews a bin's threshold only while the bin's recent mean power stays below
// this multiple of it: a bin that rises further holds a sound, not the noise.
constexpr double kNoiseOnly = 2.0;

double Line(double x0, double y0, double x1, double y1, double x)
{
    return x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

double Positive(double v)
{
    return v > 0.0 ? v : 0.01;
}

// The automatic thresholds follow their estimates as a running average renewed on every
// update: weight 0.9 on the old value and 0.1 on the new, so that a steady estimate E gives a
// threshold of E. (0.9 x old + new would settle at ten times E and gate steady notes with the
// noise; scaling the old value by the strength over the variation would not settle at all.)
double RunningAverage(double old, double estimate)
{
    return 0.9 * old + 0.1 * estimate;
}

}  // namespace

double InterpolateCurve(const std::vector<NoiseCurvePoint>& points, int k, bool left)
{
    if (points.empty()) return 0.01;
    auto value = [left](const NoiseCurvePoint& p) { return left ? p.left : p.right; };
    if (points.size() == 1) return Positive(value(points[0]));
    if (k <= points[0].bin) {
        if (!left) return Positive(points[0].right);
        return Positive(Line(points[0].bin, points[0].left, points[1].bin, points[1].left, k));
    }
    size_t i = 1;
    while (i + 1 < points.size() && points[i].bin < k) ++i;
    const NoiseCurvePoint& a = points[i - 1];
    const NoiseCurvePoint& b = points[i];
    return Positive(Line(a.bin, value(a), b.bin, value(b), k));
}

namespace {

// Weights of the neighbourhood mean by distance from the bin.
constexpr int kReach = 10;
const std::array<double, kReach + 1>& NeighbourWeights()
{
    static const std::array<double, kReach + 1> weights = [] {
        std::array<double, kReach + 1> w{};
        for (int d = 0; d <= kReach; ++d) w[size_t(d)] = 1.0 / std::sqrt(1.0 + d);
        return w;
    }();
    return weights;
}

// One bin's neighbourhood mean, the neighbourhood cut at bins 1 and bins-1.
double SmoothedMagnitude(std::span<const double> magnitude, int k, int bins)
{
    const auto& weights = NeighbourWeights();
    double sum = 0.0, total = 0.0;
    for (int j = std::max(1, k - kReach); j <= std::min(bins - 1, k + kReach); ++j) {
        const double w = weights[size_t(std::abs(j - k))];
        sum += w * magnitude[size_t(j)];
        total += w;
    }
    return sum / (total + 1e-300);
}

// Two doubles as one value (GCC's vector extension): an SSE2 register, which every x86-64
// processor has.
using Pair = double __attribute__((vector_size(16)));

Pair LoadPair(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bins whose whole neighbourhood lies inside 1 .. bins-1, [first, last), eight at a time:
// each group adds its neighbours offset by offset across all of its bins at once, its sums held
// in vector registers, while every bin still sums in the order SmoothedMagnitude does (from
// k-10 up), so that the results are the same to the bit. Bins left over after the last whole
// group go one by one.
void SmoothedInterior(std::span<const double> magnitude, std::size_t first, std::size_t last,
                      std::span<double> smoothed, int bins)
{
    constexpr std::size_t kPairs = 4;
    const auto& weights = NeighbourWeights();
    std::array<double, 2 * kReach + 1> kernel{};
    double total = 0.0;
    for (int d = -kReach; d <= kReach; ++d) {
        kernel[size_t(d + kReach)] = weights[size_t(std::abs(d))];
        total += kernel[size_t(d + kReach)];
    }
    const double divisor = total + 1e-300;
    std::size_t k = first;
    for (; k + 2 * kPairs <= last; k += 2 * kPairs) {
        const double* m = magnitude.data() + k - kReach;
        std::array<Pair, kPairs> sum{};
        for (std::size_t j = 0; j < kernel.size(); ++j)
            for (std::size_t p = 0; p < kPairs; ++p) sum[p] += kernel[j] * LoadPair(m + j + 2 * p);
        for (std::size_t p = 0; p < kPairs; ++p) {
            const Pair mean = sum[p] / divisor;
            std::memcpy(&smoothed[k + 2 * p], &mean, sizeof mean);
        }
    }
    for (; k < last; ++k) smoothed[k] = SmoothedMagnitude(magnitude, int(k), bins);
}

// The gains go in blocks of this many bins: the per-block work arrays stay in the first-level
// cache and on the stack.
constexpr std::size_t kBlock = 256;

// Berouti's over-subtraction at a-priori SNR xi: 3.5 up to -5 dB, 3 - log10(xi) from there to
// +20 dB, 1 above. Outside that middle stretch the factor is a constant, so xi is compared with
// the bounds in the linear domain and the logarithm is taken only inside it. The lower bound
// sits a little below 10^-0.5: up to it log10(xi) <= -0.5003, so 3 - log10(xi) exceeds 3.5 and
// the constant is what the logarithmic form gives too; between it and 10^-0.5 the logarithm
// decides. At 100 and above log10(xi) >= 2 gives 1 both ways.
double OverSubtraction(double xi)
{
    constexpr double kBelowMinus5Db = 0.316;  // 10^-0.5 = 0.31623
    if (xi <= kBelowMinus5Db) return 3.5;     // zero included: log10(0) is minus infinity
    if (xi > 100.0) return 1.0;
    const double lg = std::log10(xi);  // NaN stays NaN, as the gain then is
    return 10.0 * lg <= 20.0 ? std::min(3.0 - lg, 3.5) : 1.0;
}

}  // namespace

void SmoothedMagnitudes(std::span<const double> magnitude, int bins, std::span<double> smoothed)
{
    // Interior bins: k - 10 >= 1 and k + 10 <= bins - 1.
    const int first = 1 + kReach, last = std::max(first, bins - kReach);
    for (int k = 1; k < std::min(first, bins); ++k)
        smoothed[size_t(k)] = SmoothedMagnitude(magnitude, k, bins);
    SmoothedInterior(magnitude, size_t(first), size_t(last), smoothed, bins);
    for (int k = last; k < bins; ++k) smoothed[size_t(k)] = SmoothedMagnitude(magnitude, k, bins);
}

void ArtifactSuppressedGains(std::span<const double> magnitude, std::span<const double> smoothed,
                             std::span<const double> threshold, std::span<double> estimate,
                             const ArtifactGainRule& rule, std::span<double> gains)
{
    // Passes per block: the SNRs and the gains are loops of plain arithmetic that the compiler
    // turns into vector instructions; only the over-subtraction, which may need a logarithm,
    // goes bin by bin.
    const std::size_t n = magnitude.size();
    const double a = rule.aPriori, b = 1.0 - rule.aPriori, factor = rule.factor;
    for (std::size_t k0 = 0; k0 < n; k0 += kBlock) {
        const std::size_t count = std::min(kBlock, n - k0);
        std::array<double, kBlock> xi, over;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = k0 + i;
            // Ratios of powers: the threshold and the estimate are magnitudes.
            const double t = threshold[k] + 1e-300;
            const double s = smoothed[k] / t, e = estimate[k] / t;
            const double posteriori = std::max(s * s - 1.0, 0.0);
            xi[i] = rule.firstFrame ? posteriori : a * (e * e) + b * posteriori;
        }
        for (std::size_t i = 0; i < count; ++i) over[i] = OverSubtraction(xi[i]);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = k0 + i;
            const double g = 1.0 - over[i] / (xi[i] + 1.0);
            // std::max and std::clamp spelt out on values, both comparisons made for every bin,
            // and 1 - the attenuation in a pass of its own: the same results, in loops the
            // compiler vectorises.
            const double e = magnitude[k] * g, v = (1.0 - g) * factor;
            estimate[k] = e < 0.0 ? 0.0 : e;
            const double low = v < 0.0 ? 0.0 : v;
            over[i] = 1.0 < low ? 1.0 : low;  // the attenuation, kept for the last pass
        }
        for (std::size_t i = 0; i < count; ++i) gains[k0 + i] = 1.0 - over[i];
    }
}

void CContNoiseFilter::ComputeGains(int channel, std::vector<double>& gains)
{
    Channel& ch = m_channel[size_t(channel)];
    const SpectrumLayout layout{m_bUseOldFft};
    const std::vector<double>& thresh = channel == 0 ? m_threshL : m_threshR;
    const double n = m_n;
    std::vector<double>& mag = m_work;  // magnitudes of this frame, bins 1 .. Bins-1
    for (int k = 1; k < m_nBins; ++k) {
        const double re = ch.spectrum[layout.Re(k)], im = ch.spectrum[layout.Im(k)];
        mag[size_t(k)] = std::sqrt(re * re + im * im) / n;
    }
    if (m_artifacts) {  // bins 1 .. Bins-1, frame by frame
        const std::size_t bins = size_t(m_nBins - 1);
        SmoothedMagnitudes(mag, m_nBins, m_smoothed);
        ArtifactSuppressedGains(
            std::span(mag).subspan(1, bins), std::span(m_smoothed).subspan(1, bins),
            std::span(thresh).subspan(1, bins), std::span(ch.estimate).subspan(1, bins),
            {m_aPriori, m_firstFrame, m_factor}, std::span(gains).subspan(1, bins));
        return;
    }
    double previous[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
    for (int k = 1; k < m_nBins; ++k) {
        const double m = mag[size_t(k)], p = m * m, t = thresh[size_t(k)];
        double gain = 1.0;
        if (m_mode == kSpectralSubtraction) {
            gain = m > 0.0 ? std::max((m - m_factor * t) / m, 0.0) : 0.0;
        } else {
            double raw = 1.0;
            if (p < t)
                raw = m_channels == 2 ? 1.0 - m_factor : 1.0 - m_factor * (t - p) / (t + 0.1);
            double& z = ch.smootherZ[size_t(k)];
            const double v = raw - m_b1 * z;
            const double s = m_a0 * v + m_a1 * z;
            z = v;
            double& h = ch.held[size_t(k)];
            h = s > h * m_releaseDecay ? s : h * m_releaseDecay;
            gain = std::max(h, m_floor);
            if (m_smoothing) {
                const double own = gain;
                if (k >= 6)
                    gain = (own + previous[0] + previous[1] + previous[2] + previous[3] +
                            previous[4]) /
                           6.0;
                std::rotate(previous, previous + 1, previous + 5);
                previous[4] = own;
            }
        }
        gains[size_t(k)] = std::clamp(gain, 0.0, 1.0);
    }
}

void CContNoiseFilter::UpdateAutoThresholds()
{
    if (m_freeze) return;
    const SpectrumLayout layout{m_bUseOldFft};
    const double n2 = double(m_n) * m_n;
    m_historyPos = (m_historyPos + 1) % m_history;
    std::vector<double>& slot = m_powerHistory[size_t(m_historyPos)];
    double level = 0.0;
    for (int k = 1; k < m_nBins; ++k) {
        double sum = 0.0;
        for (int c = 0; c < m_channels; ++c) {
            const auto& s = m_channel[size_t(c)].spectrum;
            const double re = s[layout.Re(k)], im = s[layout.Im(k)];
            sum += (re * re + im * im) / n2;
        }
        slot[size_t(k)] = sum / m_channels;
        level += m_channels == 2 ? slot[size_t(k)] : 2.0 * slot[size_t(k)];
    }
    const double reference = slot[size_t(m_refBin)] * 2.0;
    // The thresholds change on every second frame, the first frame of a run included.
    if (--m_countdown < 1) {
        m_countdown = 2;
        return;
    }

    if (m_mode == kAutoSpectrum) {
        level /= m_nBins;
        double stored = 0.0;
        for (int h = 0; h < m_history; ++h) stored += m_levelHistory[size_t(h)];
        const double mean = (1.0 + stored) / m_history;
        if (std::abs(level - mean) / mean > 70.0)
            std::fill(m_threshL.begin(), m_threshL.end(), 0.0);
        m_levelHistory[size_t(m_historyPos)] = level;
        if (!m_historyFilled) {
            for (int h = 0; h < m_history; ++h) m_powerHistory[size_t(h)] = slot;
            m_historyFilled = true;
        }
        const double strength = m_nParam[kAttenuation] / 100.0 + 0.4;
        for (int k = 1; k < m_nBins - 1; ++k) {
            double sum = 0.0, sq = 0.0;
            for (int h = 0; h < m_history; ++h) {
                const double p = m_powerHistory[size_t(h)][size_t(k)];
                sum += p;
                sq += p * p;
            }
            const double m = sum / m_history;
            const double sd = std::sqrt(std::max(sq / m_history - m * m, 0.0));
            double c = m > 0.0 ? sd / m : 1.0;
            if (k > m_bin20Hz && k < m_bin150Hz) c += 0.25;
            c = std::max(c, 0.1);
            const double estimate = strength * (44100.0 / m_rate) * reference / (c + 0.001) + 1.0;
            const double t = RunningAverage(m_threshL[size_t(k)], estimate);
            m_threshL[size_t(k)] = m_threshR[size_t(k)] = std::min(t, kMaxAutoThreshold);
        }
    } else {
        // A recursive estimate of each bin's noise floor: it starts from the run's first frame
        // and follows the bin's recent mean power where that stays near the floor. Renewed
        // from every frame, it would follow the music itself and gate half of every held note.
        const bool first = !m_historyFilled;
        if (first) {
            for (int h = 0; h < m_history; ++h) m_powerHistory[size_t(h)] = slot;
            m_historyFilled = true;
        }
        for (int k = 1; k < m_nBins - 1; ++k) {
            double sum = 0.0;
            for (int h = 0; h < m_history; ++h) sum += m_powerHistory[size_t(h)][size_t(k)];
            const double mean = sum / m_history;
            // With artifact suppression the thresholds are magnitudes: average the powers.
            const double kept = m_threshL[size_t(k)];
            const double old = m_artifacts ? kept * kept : kept;
            if (!first && mean > kNoiseOnly * old) continue;
            const double t = first ? mean : RunningAverage(old, mean);
            m_threshL[size_t(k)] = m_threshR[size_t(k)] = m_artifacts ? std::sqrt(t) : t;
        }
    }
}
