// filters/effects/EqSections.cpp — peaking sections and gain lists of the equalisers.
#include "EqSections.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kMinGain = 1e-6, kMaxGain = 1e6;
constexpr double kMinWidth = 0.001, kMaxWidth = 10.0;  // octaves
constexpr double kEqTopFraction = 0.49;                // of the rate: the highest centre
}  // namespace

double SaneGain(double gain)
{
    if (std::isnan(gain)) return 1.0;
    return std::clamp(gain, kMinGain, kMaxGain);
}

void DesignPeaking(FixedIirSection<2>& section, double fc, double rate, double bwOctaves,
                   double gain, double upperEdgeFactor)
{
    rate = std::max(rate, 1.0);
    const double top = kEqTopFraction * rate;
    double g = SaneGain(gain);
    if (!(fc >= 1.0)) fc = 1.0;
    fc = std::min(fc, top);
    if (fc * upperEdgeFactor > top) {  // the band would reach past the top: flat this time
        fc = 1.0;
        g = 1.0;
    }
    const double bw = std::isnan(bwOctaves) ? 1.0 : std::clamp(bwOctaves, kMinWidth, kMaxWidth);
    const double w0 = 2 * std::numbers::pi * fc / rate;
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * bw * w0 / std::sin(w0));
    const double amp = std::sqrt(g);
    const double norm = 1 + alpha / amp;
    section.a[0] = (1 + alpha * amp) / norm;
    section.a[1] = -2 * std::cos(w0) / norm;
    section.a[2] = (1 - alpha * amp) / norm;
    section.b[1] = section.a[1];
    section.b[2] = (1 - alpha / amp) / norm;
}

void PeakingCascade::SetActiveBands(int count)
{
    m_active = std::clamp(count, 0, MaxBands());
}

void PeakingCascade::Design(int band, double fc, double rate, double bwOctaves, double gain,
                            double upperEdgeFactor)
{
    if (band < 0 || band >= MaxBands()) return;
    for (FixedIirSection<2>& section : m_bands[std::size_t(band)])
        DesignPeaking(section, fc, rate, bwOctaves, gain, upperEdgeFactor);
}

void PeakingCascade::Clear()
{
    for (auto& band : m_bands)
        for (FixedIirSection<2>& section : band) section.Clear();
}

double PeakingCascade::Run(double x, int channel)
{
    const std::size_t c = channel == 1 ? 1 : 0;
    for (int i = 0; i < m_active; ++i) x = m_bands[std::size_t(i)][c].Run(x);
    return x;
}

void PeakingCascade::RunStereo(StereoLanes* frames, std::size_t count)
{
    m_stereoLanes.resize(std::size_t(m_active));
    for (std::size_t i = 0; i < m_stereoLanes.size(); ++i)
        m_stereoLanes[i] = LoadLanes(m_bands[i][0], m_bands[i][1]);
    CascadeSections(m_stereoLanes.data(), m_active, frames, count);
    for (std::size_t i = 0; i < m_stereoLanes.size(); ++i)
        StoreLanes(m_stereoLanes[i], m_bands[i][0], m_bands[i][1]);
}

void PeakingCascade::RunMono(double* values, std::size_t count)
{
    m_monoLanes.resize(std::size_t(m_active));
    for (std::size_t i = 0; i < m_monoLanes.size(); ++i) m_monoLanes[i] = LoadLanes(m_bands[i][0]);
    CascadeSections(m_monoLanes.data(), m_active, values, count);
    for (std::size_t i = 0; i < m_monoLanes.size(); ++i) StoreLanes(m_monoLanes[i], m_bands[i][0]);
}

QString FormatGainList(const double* values, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) text += QString::asprintf("%g,", values[i]);
    return text;
}

int ParseGainList(const QString& text, double* values, int maxCount)
{
    const QStringList pieces = text.split(u',');
    int read = 0;
    for (const QString& piece : pieces) {
        if (read >= maxCount) break;
        bool ok = false;
        const double value = piece.trimmed().toDouble(&ok);
        if (!ok) break;
        values[read++] = value;
    }
    return read;
}
