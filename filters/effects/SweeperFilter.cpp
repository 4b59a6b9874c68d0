// filters/effects/SweeperFilter.cpp — a swept first-order section or resonator notch.
#include "SweeperFilter.h"

#include "dsp/IirDesign.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSweeperHighestShare = 0.475;      // of the rate: the sweep's ceiling
constexpr double kSixthOctave = 1.122462048309373;  // 2^(1/6), the notch's half width
constexpr double kLowestEdgeHz = 0.01;
// Keeps the recursive memories from decaying into denormal numbers, which are slow to compute,
// once the input falls silent.
constexpr double kSweeperDenormalGuard = 0.01;  // added to every input sample

// A frequency the logarithm can take: at least 1 Hz.
double LogSafeHz(double hz)
{
    return std::max(hz, 1.0);
}

}  // namespace

CSweeperFilter::CSweeperFilter()
{
    SetIdentity(FilterType::kSweeper, "Sweeper", "Sweeper");
    m_nParam[kStartHz] = kRanges[kStartHz].def;
    m_nParam[kStopHz] = kRanges[kStopHz].def;
    TakeSettings();
}

// Interpolates by the share of the range already passed. From 10 to 10000 Hz, at position 500 of
// 1000, the linear sweep gives 5005 Hz and the logarithmic one 10^2.5, about 316 Hz. The last
// position is length - 1, so the stop frequency is approached but not quite reached.
double CSweeperFilter::SweepHz(double startHz, double stopHz, bool logarithmic, uint32_t position,
                               uint32_t length)
{
    const double share = double(position) / double(std::max<uint32_t>(length, 1));
    if (!logarithmic) return startHz + (stopHz - startHz) * share;
    const double low = std::log10(LogSafeHz(startHz)), high = std::log10(LogSafeHz(stopHz));
    return std::pow(10.0, low + (high - low) * share);
}

void CSweeperFilter::TakeSettings()
{
    m_startHz = m_nParam[kStartHz];
    m_stopHz = m_nParam[kStopHz];
    m_kind = m_nParam[kFilterKind];
    m_logarithmic = m_nParam[kSweepKind] != 0;
}

int CSweeperFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    FilterParams stored{};
    // Five settings are copied; the remaining slots are stored as zeros.
    std::copy_n(m_nParam.begin(), 5, stored.begin());
    return SavePresetInts(name, stored.data(), kParamCount);
}

int CSweeperFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    // A failed read or fewer than six values returns 1 before any setting is touched.
    if (LoadPresetInts(name, values.data(), count) != 0 || count < 6) return 1;
    std::fill(values.begin() + 6, values.end(), 0);
    SetParams(values);
    TakeSettings();
    return 0;
}

int CSweeperFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_state.fill(0.0);
    for (auto& r : m_resonant) r.fill(0.0);
    m_bChanged = true;
    const uint32_t bytes = uint32_t(std::max(input.GetBytesPerSample(), 1));
    // Counted in samples, not frames, to match m_position, which advances once per sample of
    // either channel.
    m_length = std::max<uint32_t>(RunContext().RangeBytes() / bytes,
                                  1);  // an empty range still divides safely
    m_position = 0;
    return 1;
}

void CSweeperFilter::DesignAt(uint32_t position, double rate)
{
    const double hz = SweepHz(m_startHz, m_stopHz, m_logarithmic, position, m_length);
    // At least a hundredth of a hertz, so a zero or negative setting still designs a section.
    const double fc = std::clamp(hz, kLowestEdgeHz, kSweeperHighestShare * rate);
    switch (m_kind) {
        case kLowPass:
            IirLowPass1(fc, rate, m_b0, m_b1, m_a1, 0);
            break;
        case kHighPass:
            IirHighPass1(fc, rate, m_b0, m_b1, m_a1, 0);
            break;
        default: {
            // The upper edge stays at half the rate so the resonator keeps its poles inside.
            const double lower = std::max(fc / kSixthOctave, kLowestEdgeHz);
            const double upper = std::min(fc * kSixthOctave, rate / 2);
            const double q = fc / std::max(upper - lower, 1e-9);
            // As q is fc over the width, this is the tangent of pi * width / rate. For 1000 Hz at
            // 44100 Hz the edges are about 891 and 1122 Hz, q is 4.32, t 0.0165 and m_beta 0.484.
            const double t = std::tan(std::numbers::pi * fc / (q * rate));
            m_beta = 0.5 * (1 - t) / (1 + t);
            m_gamma = (0.5 + m_beta) * std::cos(2 * std::numbers::pi * fc / rate);
            m_alpha = (0.5 - m_beta) / 2;
            break;
        }
    }
}

// Needs DesignAt first for the same sample. The first-order kinds keep one intermediate value per
// channel, the notch its last two resonator outputs. Channel must not exceed 1; a negative one
// uses the first memory.
double CSweeperFilter::Step(double x, double twoFramesBack, int channel)
{
    const int c = channel < 0 ? 0 : channel;
    const double in = x + kSweeperDenormalGuard;
    if (m_kind == kLowPass || m_kind == kHighPass) {
        double& s = m_state[size_t(c)];
        const double w = in - m_a1 * s;
        const double y = m_b0 * w + m_b1 * s;
        s = w;
        return y;
    }
    auto& past = m_resonant[size_t(c)];
    const double y = 2 * (m_alpha * (in - twoFramesBack) + m_gamma * past[0] - m_beta * past[1]);
    past[1] = past[0];
    past[0] = y;
    // The resonator passes its centre frequency with a gain of one, so subtracting it from the
    // input leaves the notch there.
    return in - y;
}

int CSweeperFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    const double rate = std::max(input.GetSampleRate(), 1);
    if (m_bChanged) {
        m_bChanged = false;
        TakeSettings();
    }
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    const int channels = std::max(input.GetChannels(), 1);
    const std::ptrdiff_t back = 2 * std::ptrdiff_t(channels);
    const std::ptrdiff_t historyRoom = x - input.GetArrayStart();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        // The coefficients are shared by both channels but redesigned before each sample, so the
        // right sample of a frame is filtered one position further along the sweep than the left.
        DesignAt(m_position, rate);
        const int channel = ChannelOfSample(i, channels);
        // Two frames back is the same channel: in stereo, sample 5 pairs with sample 1. At the
        // block's start this reads the history in front of it, and zero where the array does not
        // reach back that far.
        const double earlier = i - back >= -historyRoom ? double(x[i - back]) : 0.0;
        const double y = Step(x[i], earlier, channel);
        ++m_position;
        if (!output.WriteSample(OutputSample(x[i], y, channel))) return 0;
    }
    // Just the counter returns to the start; the filter memories carry on into the next sweep.
    if (RunContext().RangeDone()) m_position = 0;  // a looping preview sweeps again
    return 1;
}

int CSweeperFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
