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

double SmoothedMagnitude(const std::vector<double>& magnitude, int k, int bins)
{
    static const std::array<double, 11> kWeights = [] {
        std::array<double, 11> w{};
        for (int d = 0; d <= 10; ++d) w[size_t(d)] = 1.0 / std::sqrt(1.0 + d);
        return w;
    }();
    double sum = 0.0, weights = 0.0;
    for (int j = std::max(1, k - 10); j <= std::min(bins - 1, k + 10); ++j) {
        const double w = kWeights[size_t(std::abs(j - k))];
        sum += w * magnitude[size_t(j)];
        weights += w;
    }
    return sum / (weights + 1e-300);
}

double ArtifactSuppressedGain(double magnitude, double smoothed, double threshold,
                              double& estimate, double aPriori, bool firstFrame, double factor)
{
    // Ratios of powers: the threshold and the estimate are magnitudes.
    const double t = threshold + 1e-300;
    const double posteriori = std::max((smoothed / t) * (smoothed / t) - 1.0, 0.0);
    const double prior = (estimate / t) * (estimate / t);
    const double xi = firstFrame ? posteriori : aPriori * prior + (1.0 - aPriori) * posteriori;
    // log10(0) is minus infinity, which caps the over-subtraction at 3.5; taking that branch
    // directly spares the library's pole-error path, and the logarithm is taken once.
    double over = 3.5;
    if (!(xi <= 0.0)) {
        const double lg = std::log10(xi);
        over = 10.0 * lg <= 20.0 ? std::min(3.0 - lg, 3.5) : 1.0;
    }
    const double g = 1.0 - over / (xi + 1.0);
    estimate = std::max(magnitude * g, 0.0);
    const double a = std::clamp((1.0 - g) * factor, 0.0, 1.0);
    return 1.0 - a;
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
    double previous[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
    for (int k = 1; k < m_nBins; ++k) {
        const double m = mag[size_t(k)], p = m * m, t = thresh[size_t(k)];
        double gain = 1.0;
        if (m_artifacts) {
            gain = ArtifactSuppressedGain(m, SmoothedMagnitude(mag, k, m_nBins), t,
                                          ch.estimate[size_t(k)], m_aPriori, m_firstFrame, m_factor);
        } else if (m_mode == kSpectralSubtraction) {
            gain = m > 0.0 ? std::max((m - m_factor * t) / m, 0.0) : 0.0;
        } else {
            double raw = 1.0;
            if (p < t) raw = m_channels == 2 ? 1.0 - m_factor : 1.0 - m_factor * (t - p) / (t + 0.1);
            double& z = ch.smootherZ[size_t(k)];
            const double v = raw - m_b1 * z;
            const double s = m_a0 * v + m_a1 * z;
            z = v;
            double& h = ch.held[size_t(k)];
            h = s > h * m_releaseDecay ? s : h * m_releaseDecay;
            gain = std::max(h, m_floor);
            if (m_smoothing) {
                const double own = gain;
                if (k >= 6) gain = (own + previous[0] + previous[1] + previous[2] + previous[3] + previous[4]) / 6.0;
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
        if (std::abs(level - mean) / mean > 70.0) std::fill(m_threshL.begin(), m_threshL.end(), 0.0);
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
