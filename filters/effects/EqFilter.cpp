// filters/effects/EqFilter.cpp — the 10-band graphic equaliser.
#include "EqFilter.h"

#include "ClipReport.h"
#include "SectionLanes.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kLowestCentre = 31.25;  // Hz; each further band doubles it
constexpr double kEqDenormalGuard = 0.00001;

// Bands the rate carries: the top ones are left out at low rates.
int BandCountForRate(double rate)
{
    if (rate < 20000) return 8;
    if (rate < 35000) return 9;
    return CEqFilter::kBands;
}

// The one-octave band-pass resonator at fc, with gain 1 and no phase shift at its centre.
void DesignResonator(FixedIirSection<2>& section, double fc, double rate)
{
    const double k = std::exp(0.69315 * 0.5);  // half-octave edge factor
    const double q = fc / (fc * k - fc / k);
    const double t = std::tan(std::numbers::pi * fc / (q * rate));
    const double beta = 0.5 * (1 - t) / (1 + t);
    const double gamma = (0.5 + beta) * std::cos(2 * std::numbers::pi * fc / rate);
    const double alpha = (0.5 - beta) / 2;
    section.a = {2 * alpha, 0.0, -2 * alpha};
    section.b = {0.0, -2 * gamma, 2 * beta};
}

}  // namespace

CEqFilter::CEqFilter()
{
    SetIdentity(FilterType::kGraphicEq10, "GraphicEq", "Graphic Equalizer");
    m_weight.fill(0.0);  // flat: a weight is what the band adds, so 0 leaves it alone
}

double CEqFilter::WeightOfPosition(int position)
{
    const double r = (kFlatPosition - std::clamp(position, kMinPosition, kMaxPosition)) / 50.0;
    return r > 0 ? 2 * r : 0.8 * r;
}

int CEqFilter::PositionOfWeight(double weight)
{
    if (std::isnan(weight)) return kFlatPosition;
    const double r = weight > 0 ? weight / 2 : weight / 0.8;
    return int(
        std::clamp(std::lround(kFlatPosition - 50 * r), long(kMinPosition), long(kMaxPosition)));
}

double CEqFilter::MasterOfPosition(int position)
{
    return std::pow(10.0,
                    (kFlatPosition - std::clamp(position, kMinPosition, kMaxPosition)) / 100.0);
}

int CEqFilter::PositionOfMaster(double master)
{
    if (!(master > 0)) return kMaxPosition;
    const double position = std::min(kFlatPosition - 100 * std::log10(master), 1e6);
    return int(std::clamp(std::lround(position), long(kMinPosition), long(kMaxPosition)));
}

void CEqFilter::TakePositions(const int* positions)
{
    for (int i = 0; i < kBands; ++i) m_weight[std::size_t(i)] = WeightOfPosition(positions[i]);
    m_master = MasterOfPosition(positions[kBands]);
    m_bChanged = true;
}

int CEqFilter::SetParams(const FilterParams& params)
{
    TakePositions(params.data());
    return 0;
}

void CEqFilter::SetCurves(const double* a, const double*, const double*, const double*, int)
{
    if (a == nullptr) return;
    for (int i = 0; i < kBands; ++i) m_weight[std::size_t(i)] = a[i];
    m_master = a[kBands];
    m_bChanged = true;
}

void CEqFilter::GetCurves(double* a, double*, double*, double*, int* count)
{
    if (a != nullptr) {
        std::copy(m_weight.begin(), m_weight.end(), a);
        a[kBands] = m_master;
    }
    if (count != nullptr) *count = kValues;
}

int CEqFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    int positions[kValues];
    for (int i = 0; i < kBands; ++i) positions[i] = PositionOfWeight(m_weight[std::size_t(i)]);
    positions[kBands] = PositionOfMaster(m_master);
    return SavePresetInts(name, positions, kValues);
}

int CEqFilter::LoadPreset(const QString& name)
{
    int positions[kValues] = {};
    int count = kValues;
    if (LoadPresetInts(name, positions, count) != 0 || count < kValues) return 1;
    TakePositions(positions);
    return 0;
}

int CEqFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    const double rate = std::max(input.GetSampleRate(), 1);
    m_bandCount = BandCountForRate(rate);
    double fc = kLowestCentre;
    for (auto& band : m_band) {
        for (FixedIirSection<2>& section : band) {
            DesignResonator(section, std::min(fc, 0.49 * rate), rate);
            section.Clear();
        }
        fc *= 2;
    }
    CWaveBuffer::TakeClipFlag();  // a clip of an earlier run is not this run's
    m_bChanged = true;
    return 1;
}

double CEqFilter::Filter(int32_t sample, int channel)
{
    const double x = sample + kEqDenormalGuard;
    const std::size_t c = channel == kRightChannel ? 1 : 0;
    double sum = x;
    for (int i = 0; i < m_bandCount; ++i)
        sum += m_weight[std::size_t(i)] * m_band[std::size_t(i)][c].Run(x);
    return sum * m_master;
}

int CEqFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    m_bChanged = false;  // the weights are used as they stand
    const int32_t* in = input.GetBlockStart();
    const std::size_t count = std::size_t(BlockSampleCount(input));
    m_out.resize(count);
    if (input.GetChannels() >= 2) {
        const std::size_t frames = count / 2;
        StereoLanesOf(in, frames, kEqDenormalGuard, m_x);
        m_sum = m_x;
        std::array<LaneSection<StereoLanes>, kBands> sections;
        std::array<StereoLanes, kBands> weights{};
        for (int i = 0; i < m_bandCount; ++i) {
            const auto& band = m_band[std::size_t(i)];
            sections[std::size_t(i)] = LoadLanes(band[0], band[1]);
            weights[std::size_t(i)] =
                StereoLanes{m_weight[std::size_t(i)], m_weight[std::size_t(i)]};
        }
        AddSections(sections.data(), weights.data(), m_bandCount, m_x.data(), m_sum.data(), frames);
        for (int i = 0; i < m_bandCount; ++i) {
            auto& band = m_band[std::size_t(i)];
            StoreLanes(sections[std::size_t(i)], band[0], band[1]);
        }
        for (std::size_t f = 0; f < frames; ++f) {
            m_out[2 * f] = OutputSample(in[2 * f], m_sum[f][0] * m_master, kLeftChannel);
            m_out[2 * f + 1] = OutputSample(in[2 * f + 1], m_sum[f][1] * m_master, kRightChannel);
        }
        if (count % 2 != 0)  // a lone left sample ends the block
            m_out[count - 1] =
                OutputSample(in[count - 1], Filter(in[count - 1], kLeftChannel), kLeftChannel);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            m_out[i] = OutputSample(in[i], Filter(in[i], kMonoChannel), kMonoChannel);
    }
    const int result = output.WriteSampleRun(m_out.data(), int(count));
    if (result != 0) ReportClipToDialog(m_pDialog);
    return result;
}

int CEqFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
