// filters/tempo/PitchFilter.cpp — speed change by linear interpolation. The course of the speed
// is a function of t, the share of the range's input frames consumed (0 .. 1, whatever the
// sample width), so a straight line ends exactly at the end speed at the range end.
#include "PitchFilter.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>

namespace {

constexpr int kTailChunk = 4096;  // samples copied per read after the range

// Seconds of input per output frame at a speed change p (hundredths of a percent).
double StepOf(int speed, int rate)
{
    return (CPitchFilter::kSpeedRange.Clamp(speed) / 10000.0 + 1.0) / rate;
}

}  // namespace

CPitchFilter::CPitchFilter()
{
    SetIdentity(FilterType::kUnset, "Pitch", "Pitch");
}

int CPitchFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_dPos = 0;
    m_nStepCount = 0;
    m_blockAlign = std::max(input.GetBlockAlign(), 1);
    const uint32_t range = RunContext().rangeEnd - RunContext().rangeStart;
    m_rangeFrames = std::max<uint64_t>(range / uint32_t(m_blockAlign), 1);
    m_curve = m_nParam[kCurve] != 0;
    m_bChanged = true;
    return 1;
}

void CPitchFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    rate = std::max(rate, 1);
    m_period = 1.0 / rate;
    m_startStep = StepOf(m_nParam[kStartSpeed], rate);
    m_endStep = StepOf(m_nParam[kEndSpeed], rate);
    // The Bezier through P0, P1, P2, P3 as P0 + c1 t + c2 t^2 + c3 t^3.
    const double p1 = StepOf(m_nParam[kInnerSpeed1], rate),
                 p2 = StepOf(m_nParam[kInnerSpeed2], rate);
    m_p0 = m_startStep;
    m_c1 = 3 * (p1 - m_p0);
    m_c2 = 3 * (p2 - p1) - m_c1;
    m_c3 = m_endStep - m_p0 - m_c1 - m_c2;
    m_dPos = m_period;  // the first output frame is the range's first frame
}

double CPitchFilter::Step(uint64_t frames) const
{
    const double t = std::min(double(frames) / double(m_rangeFrames), 1.0);
    if (!m_curve) return m_startStep + t * (m_endStep - m_startStep);
    return m_p0 + t * (m_c1 + t * (m_c2 + t * m_c3));
}

bool CPitchFilter::WriteFrame(const int32_t* previous, const int32_t* current, int channels,
                              double frac, CWaveBuffer& output) const
{
    for (int c = 0; c < channels; ++c) {
        const double a = previous[c], b = current[c];
        if (!output.WriteSample(SaturateInt32(TruncateToInt32Range(a + frac * (b - a)))))
            return false;
    }
    return true;
}

int CPitchFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(input.GetSampleRate());
    const int channels = input.GetChannels() == 2 ? 2 : 1;
    m_channels = channels;
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input) / channels * channels;
    for (std::ptrdiff_t i = 0; i < count; i += channels) {
        while (m_period >= m_dPos) {
            if (!WriteFrame(x + i - channels, x + i, channels, m_dPos / m_period, output)) return 0;
            m_dPos += Step(m_nStepCount);
        }
        m_dPos -= m_period;
        ++m_nStepCount;
    }
    if (count >= channels) std::copy(x + count - channels, x + count, m_last);
    if (RunContext().RangeDone()) {  // the range ends; a looping preview starts it again
        if (!FinishRange(output)) return 0;
        m_nStepCount = 0;
        m_dPos = m_period;
    }
    return 1;
}

// Output frames fall at 0, s0, s0 + s1, ... input frames into the range. Those up to its last
// frame are interpolated as the frames arrive; the range's own length reaches half a step
// further, to its end, so that its output length is the exact ratio rounded (a constant speed s
// gives round(n / s) frames, no change gives the range itself). Past the last frame there is
// nothing to interpolate towards: that frame is held.
int CPitchFilter::FinishRange(CWaveBuffer& output) const
{
    if (m_nStepCount == 0) return 1;
    const double step = Step(m_nStepCount);
    for (double pos = m_dPos; pos + step / 2 < m_period; pos += step)
        if (!WriteFrame(m_last, m_last, m_channels, 0, output)) return 0;
    return 1;
}

// Selective filtering: the file after the range follows the changed range unchanged.
int CPitchFilter::CopyTail(CWaveBuffer& input, CWaveBuffer& output) const
{
    const int bytesPerSample = std::max(input.GetBytesPerSample(), 1);
    while (!g_bAbort) {
        PumpMessages();
        const int bytes = input.ReadSamples(kTailChunk);
        if (bytes <= 0) break;
        const int32_t* x = input.GetBlockStart();
        if (!output.WriteSampleRun(x, bytes / bytesPerSample)) return 0;
    }
    return 1;
}

int CPitchFilter::End(CWaveBuffer& input, CWaveBuffer& output)
{
    if (!RunContext().selective) return 1;
    return CopyTail(input, output);
}
