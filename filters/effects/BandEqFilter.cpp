// filters/effects/BandEqFilter.cpp — the 20- and 30-band graphic equalisers.
#include "BandEqFilter.h"

#include "ClipReport.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kBandEqDenormalGuard = 0.00001;  // added to stereo input
constexpr double kRateSteps[] = {36000, 25000, 18000, 13000};

// clang-format off
constexpr double kCentres20[] = {
    22.3, 32.25, 42.43, 62.5, 88.4, 125, 176.77, 250, 353.54, 500, 707, 1000, 1414, 2000, 2828,
    4000, 5656.5, 8000, 11313, 16000};
constexpr double kCentres30[] = {
    25, 31.5, 40, 50, 62, 80, 100, 125, 160, 200, 250, 320, 400, 500, 640, 800, 1000, 1300, 1600,
    2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
// clang-format on

// The sample to write for a filtered value when nothing is bypassed, passed through or kept as a
// residue: OutputSample's value in that case (truncated toward zero, held inside the int32
// range, NaN giving 0), in a form the compiler runs two or four values at a time.
inline int32_t BandEqPlainSample(double filtered)
{
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    return std::isnan(filtered) ? 0 : int32_t(std::min(std::max(filtered, kMin), kMax));
}

double TenthsDbToGain(double tenths)
{
    if (std::isnan(tenths)) tenths = 0;
    tenths =
        std::clamp(std::trunc(tenths), -CBandEqFilter::kMaxTenthsDb, CBandEqFilter::kMaxTenthsDb);
    return std::pow(10.0, tenths / 10 / 20);
}

}  // namespace

CBandEqFilter::CBandEqFilter(const Shape& shape)
    : m_centres(shape.centres),
      m_width(shape.widthOctaves),
      m_edgeFactor(std::exp(shape.edgeExponent)),
      m_gain(shape.centres.size() + 1, 1.0),
      m_cascade(int(shape.centres.size()))
{
    std::copy(std::begin(shape.countBelow), std::end(shape.countBelow), m_countBelow);
    m_cascade.SetActiveBands(Bands());
}

int CBandEqFilter::BandCountForRate(double rate) const
{
    int count = m_countBelow[0];
    for (int i = 0; i < 4; ++i)
        if (rate < kRateSteps[i]) count = m_countBelow[i + 1];
    return count;
}

void CBandEqFilter::SetCurves(const double* a, const double*, const double*, const double*,
                              int count)
{
    if (a == nullptr || count <= 0) return;
    count = std::min(count, Values());
    for (int i = 0; i < count; ++i) m_gain[std::size_t(i)] = TenthsDbToGain(a[i]);
    m_bChanged = true;
}

// Rounded to the nearest tenth, so a value set comes back as it was.
void CBandEqFilter::GetCurves(double* a, double*, double*, double*, int* count)
{
    if (a != nullptr)
        for (int i = 0; i < Values(); ++i)
            a[i] = double(std::lround(200 * std::log10(SaneGain(m_gain[std::size_t(i)]))));
    if (count != nullptr) *count = Values();
}

int CBandEqFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    return WriteParm(name, "Amp", FormatGainList(m_gain.data(), Values())) ? 1 : 0;
}

int CBandEqFilter::LoadPreset(const QString& name)
{
    std::fill(m_gain.begin(), m_gain.end(), 1.0);
    const int read = ParseGainList(ReadParm(name, "Amp"), m_gain.data(), Values());
    for (double& gain : m_gain) gain = SaneGain(gain);
    m_bChanged = true;
    return read == Values() ? 0 : 1;
}

int CBandEqFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_cascade.SetActiveBands(BandCountForRate(m_rate));
    m_cascade.Clear();
    CWaveBuffer::TakeClipFlag();  // a clip of an earlier run is not this run's
    m_bChanged = true;
    return 1;
}

void CBandEqFilter::DeriveWorkingValues(double rate)
{
    for (int i = 0; i < ActiveBands(); ++i)
        m_cascade.Design(i, m_centres[std::size_t(i)], rate, m_width, m_gain[std::size_t(i)],
                         m_edgeFactor);
    m_bChanged = false;
}

int CBandEqFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(m_rate);
    const double master = m_gain.back();
    const int32_t* in = input.GetBlockStart();
    const std::size_t count = std::size_t(BlockSampleCount(input));
    m_out.resize(count);
    if (input.GetChannels() >= 2) {
        const std::size_t frames = count / 2;
        StereoLanesOf(in, frames, kBandEqDenormalGuard, m_frames);
        m_cascade.RunStereo(m_frames.data(), frames);
        if (!m_bBypass && !m_bLeftOnly && !m_bRightOnly && !m_bKeepResidue) {
            for (std::size_t f = 0; f < frames; ++f) {
                const StereoLanes y = m_frames[f] * master;
                m_out[2 * f] = BandEqPlainSample(y[0]);
                m_out[2 * f + 1] = BandEqPlainSample(y[1]);
            }
        } else {
            for (std::size_t f = 0; f < frames; ++f) {
                m_out[2 * f] = OutputSample(in[2 * f], m_frames[f][0] * master, kLeftChannel);
                m_out[2 * f + 1] =
                    OutputSample(in[2 * f + 1], m_frames[f][1] * master, kRightChannel);
            }
        }
        if (count % 2 != 0) {  // a lone left sample ends the block
            const double y = m_cascade.Run(in[count - 1] + kBandEqDenormalGuard, kLeftChannel);
            m_out[count - 1] = OutputSample(in[count - 1], y * master, kLeftChannel);
        }
    } else {
        m_values.resize(count);
        for (std::size_t i = 0; i < count; ++i) m_values[i] = in[i];
        m_cascade.RunMono(m_values.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            m_out[i] = OutputSample(in[i], m_values[i] * master, kMonoChannel);
    }
    const int result = output.WriteSampleRun(m_out.data(), int(count));
    if (result != 0) ReportClipToDialog(m_pDialog);
    return result;
}

int CBandEqFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}

CEq20Filter::CEq20Filter() : CBandEqFilter({kCentres20, 0.5, 0.1732875, {20, 19, 18, 17, 16}})
{
    SetIdentity(FilterType::kGraphicEq20, "GraphicEQ20", "20 Band Graphic EQ");
}

CEq30Filter::CEq30Filter() : CBandEqFilter({kCentres30, 0.3333, 0.1155134475, {30, 28, 25, 24, 23}})
{
    SetIdentity(FilterType::kGraphicEq30, "GraphicEQ30", "30 Band Graphic EQ");
}
