// filters/effects/ReverbFilter.cpp — early reflections plus an all-pass reverberator network.
#include "ReverbFilter.h"

#include "ClipReport.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kReverbOffset = 0.01;  // keeps the recursions off exact zero (denormals)
constexpr double kLineSeconds = 0.21;   // room of every delay line
constexpr double kHistorySeconds = 0.2;
constexpr double kWarmHz = 5000.0;
constexpr double kDarkHz = 2500.0;
constexpr double kGainStep = 0.93;  // each further line or tap: gain x 0.93

struct RoomShape {
    double firstAllPass, firstTap, ratio;
};  // seconds, seconds, length ratio
// clang-format off
constexpr RoomShape kRooms[] = {
    {0.025, 0.021, 0.8},  // small
    {0.05,  0.03,  0.8},  // medium
    {0.081, 0.045, 0.8},  // large
    {0.2,   0.046, 0.7},  // very large
};
// clang-format on

const RoomShape& RoomOf(int p)
{
    return kRooms[std::size_t(std::clamp(p, 0, int(std::size(kRooms)) - 1))];
}

// The largest prime not above n; n itself below 2.
int LargestPrimeAtMost(int n)
{
    if (n < 2) return n;
    const int limit = int(std::sqrt(double(n)));
    for (int candidate = n; candidate > 2; --candidate) {
        bool prime = true;
        for (int d = 2; d <= limit && d < candidate; ++d)
            if (candidate % d == 0) {
                prime = false;
                break;
            }
        if (prime) return candidate;
    }
    return 2;
}

// A chain of prime lengths from a first one, each from the last times the ratio.
template <std::size_t N>
std::array<int, N> PrimeChain(int first, double ratio)
{
    std::array<int, N> lengths{};
    lengths[0] = first;
    for (std::size_t k = 1; k < N; ++k)
        lengths[k] = LargestPrimeAtMost(int(std::trunc(lengths[k - 1] * ratio)));
    return lengths;
}

double ReverbCorner(double hz, int rate)
{
    return std::min(hz, 0.45 * double(rate));
}

}  // namespace

double CReverbFilter::AllPassLine::Run(double u, int length, double gain)
{
    if (index >= length) index %= length;
    const double d = samples[std::size_t(index)];
    const double v = u + gain * d;
    samples[std::size_t(index)] = v;
    index = index + 1 < length ? index + 1 : 0;
    return d - gain * v;
}

CReverbFilter::CReverbFilter()
{
    SetIdentity(FilterType::kReverb, "Reverb", "Reverb");
    // A first run, before any preset or setting, is heard: half wet, a medium decay. All zeros
    // would give the input back unchanged.
    for (size_t p = 0; p < std::size(kRanges); ++p) m_nParam[p] = kRanges[p].def;
}

int CReverbFilter::GetHistoryLength()
{
    return int(std::trunc(kHistorySeconds * m_rate));
}

int CReverbFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0) return 1;
    std::copy_n(values.begin(), std::clamp(count, 0, 6), m_nParam.begin());
    m_bChanged = true;
    return 0;
}

int CReverbFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    const std::size_t lineLength = std::size_t(std::max(1.0, std::trunc(kLineSeconds * m_rate)));
    try {
        for (AllPassLine& line : m_line) {
            line.samples.assign(lineLength, 0.0);
            line.index = 0;
        }
        // The longest tap reaches 0.046 s of frames back; stereo positions count both channels.
        m_history.assign(2 * lineLength + 2, 0.0);
    } catch (const std::bad_alloc&) {
        for (AllPassLine& line : m_line) line.samples = {};
        m_history = {};
        ShowMessageId(kStringNoMemory, Msg::Ok);
        return 0;
    }
    m_historyPos = 0;
    m_damping.Clear();
    m_networkInput.Clear();
    m_networkInner.Clear();
    m_bChanged = true;
    return 1;
}

void CReverbFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_outputGain = std::pow(10.0, m_nParam[kGain] / 10.0 / 20.0);
    m_damping.Design(IirSection::Kind::LowPass, 1, ReverbCorner(kWarmHz, m_rate), m_rate, 0);
    m_networkInput.Design(IirSection::Kind::LowPass, 1, ReverbCorner(kWarmHz, m_rate), m_rate, 0);
    m_networkInner.Design(IirSection::Kind::LowPass, 1, ReverbCorner(kDarkHz, m_rate), m_rate, 0);

    const RoomShape& room = RoomOf(m_nParam[kRoomSize]);
    const int firstAllPass = int(std::trunc(room.firstAllPass * m_rate));
    const int firstTap = int(std::trunc(room.firstTap * m_rate));
    m_wet = m_nParam[kWetMix] / 100.0;
    m_dry = 1.0 - m_wet;
    // An all-pass gain of 1 or more would make the network grow without bound.
    const double decay = std::clamp(m_nParam[kDecay], 0, 99) / 100.0;
    const double early = m_nParam[kEarlyLevel] / 120.0;
    for (int k = 0; k < kAllPasses; ++k) m_allPassGain[k] = decay * std::pow(kGainStep, k);
    for (int k = 0; k < kTaps; ++k) m_tapGain[k] = early * std::pow(kGainStep, k);

    m_allPassLength = PrimeChain<kAllPasses>(
        std::min(LargestPrimeAtMost(firstAllPass), kMaxFirstAllPass), room.ratio);
    m_tapLength = PrimeChain<kTaps>(LargestPrimeAtMost(firstTap), room.ratio);
    // Every length is a real delay that fits its line: the index step divides by it.
    const int lineRoom = int(m_line[0].samples.size());
    for (int& d : m_allPassLength) d = std::clamp(d, 1, lineRoom);
    for (int& e : m_tapLength) e = std::clamp(e, 1, lineRoom);
    m_reflections = m_nParam[kReflections];
}

void CReverbFilter::PushHistory(int32_t sample)
{
    m_history[m_historyPos] = std::trunc(m_damping.Run(sample + kReverbOffset, 0));
    m_historyPos = m_historyPos + 1 < m_history.size() ? m_historyPos + 1 : 0;
}

void CReverbFilter::PrepareTaps()
{
    const std::size_t size = m_history.size();
    for (int k = 0; k < kTaps; ++k)
        m_tapBack[std::size_t(k)] = std::size_t(m_tapLength[std::size_t(kTaps - 1 - k)]) % size;
}

double CReverbFilter::EarlyReflections()
{
    // The current value is the last one pushed; a tap of E positions reads E before it.
    const std::size_t size = m_history.size();
    const std::size_t current = m_historyPos == 0 ? size - 1 : m_historyPos - 1;
    double sum = 0;
    for (int k = 0; k < kTaps; ++k) {
        const std::size_t back = m_tapBack[std::size_t(k)];  // below size
        const std::size_t at = current >= back ? current - back : current + size - back;
        sum += m_tapGain[std::size_t(k)] * m_history[at] + kReverbOffset;
    }
    return sum;
}

double CReverbFilter::AllPass(int line, double u)
{
    return m_line[std::size_t(line)].Run(u, m_allPassLength[std::size_t(line)],
                                         m_allPassGain[std::size_t(line)]);
}

double CReverbFilter::MonoNetwork(double n)
{
    if (m_reflections >= 1) n = m_networkInput.Run(n, 0);
    const double sum = AllPass(0, n) + AllPass(1, n) + AllPass(2, n);
    double a = AllPass(3, sum);
    if (m_reflections >= 2) a = m_networkInner.Run(a, 0);
    return AllPass(6, AllPass(5, AllPass(4, a)));
}

std::array<double, 2> CReverbFilter::StereoNetwork(double n)
{
    if (m_reflections >= 1) n = m_networkInput.Run(n, 0);
    const double sum = (AllPass(0, n) + AllPass(1, n)) / 2;
    double a = AllPass(3, sum);
    if (m_reflections >= 2) a = m_networkInner.Run(a, 0);
    const double right = AllPass(6, AllPass(4, a));
    // The left branch ends in an eighth line as long as the longest tap, at the last tap gain.
    const double left = m_line[7].Run(AllPass(5, a), m_tapLength[0], m_tapGain[kTaps - 1]);
    return {left, right};
}

int CReverbFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_line[0].samples.empty() || m_history.empty()) return 0;  // Begin did not allocate
    if (m_bChanged) DeriveWorkingValues();
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    const double wet = m_wet, dry = m_dry, gain = m_outputGain;
    PrepareTaps();
    m_out.resize(std::size_t(count));
    if (input.GetChannels() >= 2) {
        for (std::ptrdiff_t i = 0; i + 1 < count; i += 2) {
            PushHistory(x[i]);
            const double early = EarlyReflections();
            PushHistory(x[i + 1]);
            const double left = x[i] + kReverbOffset, right = x[i + 1] + kReverbOffset;
            const auto net = StereoNetwork((left + right) / 2);
            const double outLeft = gain * (dry * left + wet * (net[0] + early));
            const double outRight = gain * (dry * right + wet * (net[1] + early));
            m_out[std::size_t(i)] = OutputSample(x[i], outLeft, kLeftChannel);
            m_out[std::size_t(i + 1)] = OutputSample(x[i + 1], outRight, kRightChannel);
        }
        // whole frames only
        if (!output.WriteSampleRun(m_out.data(), int(count / 2 * 2))) return 0;
    } else {
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            PushHistory(x[i]);
            const double early = EarlyReflections();
            const double in = x[i] + kReverbOffset;
            const double out = gain * (wet * (MonoNetwork(in) + early) + dry * in);
            m_out[std::size_t(i)] = OutputSample(x[i], out, kMonoChannel);
        }
        if (!output.WriteSampleRun(m_out.data(), int(count))) return 0;
    }
    ReportClipToDialog(m_pDialog);
    return 1;
}

int CReverbFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;  // the lines live on until the next Begin or the filter's end
}
