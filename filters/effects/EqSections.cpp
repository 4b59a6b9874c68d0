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

namespace {

// A section whose numerator equals its denominator: H(z) = 1, whatever its state holds.
bool IsIdentity(const FixedIirSection<2>& s)
{
    return s.a[0] == 1.0 && s.a[1] == s.b[1] && s.a[2] == s.b[2];
}

}  // namespace

void PeakingCascade::Design(int band, double fc, double rate, double bwOctaves, double gain,
                            double upperEdgeFactor)
{
    if (band < 0 || band >= MaxBands()) return;
    auto& sections = m_bands[std::size_t(band)];
    bool flat = true;
    for (FixedIirSection<2>& section : sections) {
        DesignPeaking(section, fc, rate, bwOctaves, gain, upperEdgeFactor);
        flat = flat && IsIdentity(section);
    }
    // A skipped band's states stood still; it takes up the signal from rest.
    if (m_flat[std::size_t(band)] && !flat)
        for (FixedIirSection<2>& section : sections) section.Clear();
    m_flat[std::size_t(band)] = flat;
}

void PeakingCascade::Clear()
{
    for (auto& band : m_bands)
        for (FixedIirSection<2>& section : band) section.Clear();
}

double PeakingCascade::Run(double x, int channel)
{
    const std::size_t c = channel == 1 ? 1 : 0;
    for (int i = 0; i < m_active; ++i)
        if (!m_flat[std::size_t(i)]) x = m_bands[std::size_t(i)][c].Run(x);
    return x;
}

template <typename Lanes, typename Load>
void PeakingCascade::GatherLanes(std::vector<Lanes>& lanes, Load load) const
{
    lanes.clear();
    for (int i = 0; i < m_active; ++i)
        if (!m_flat[std::size_t(i)]) lanes.push_back(load(m_bands[std::size_t(i)]));
}

template <typename Lanes, typename Store>
void PeakingCascade::ScatterLanes(const std::vector<Lanes>& lanes, Store store)
{
    std::size_t k = 0;
    for (int i = 0; i < m_active; ++i)
        if (!m_flat[std::size_t(i)]) store(lanes[k++], m_bands[std::size_t(i)]);
}

void PeakingCascade::RunStereo(StereoLanes* frames, std::size_t count)
{
    using Band = std::array<FixedIirSection<2>, 2>;
    GatherLanes(m_stereoLanes, [](const Band& b) { return LoadLanes(b[0], b[1]); });
    CascadeSections(m_stereoLanes.data(), int(m_stereoLanes.size()), frames, count);
    ScatterLanes(m_stereoLanes,
                 [](const LaneSection<StereoLanes>& l, Band& b) { StoreLanes(l, b[0], b[1]); });
}

void PeakingCascade::RunMono(double* values, std::size_t count)
{
    using Band = std::array<FixedIirSection<2>, 2>;
    GatherLanes(m_monoLanes, [](const Band& b) { return LoadLanes(b[0]); });
    CascadeSections(m_monoLanes.data(), int(m_monoLanes.size()), values, count);
    ScatterLanes(m_monoLanes, [](const LaneSection<double>& l, Band& b) { StoreLanes(l, b[0]); });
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
