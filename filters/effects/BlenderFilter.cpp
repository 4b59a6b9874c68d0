// filters/effects/BlenderFilter.cpp — stereo blend matrix with an optional mono band.
#include "BlenderFilter.h"

#include "ClipReport.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>

namespace {

// Added to the input of the recursive crossover sections so their states never decay into
// denormals on digital silence; the high band removes it again, the low band is a 0.01 offset.
constexpr double kBlenderDenormalGuard = 0.01;

// The crossover in hertz: 0.95 of the half rate when the setting reaches the half rate (a
// design at the half rate itself has no valid sections), and at least 1 Hz so the designs never
// see a zero frequency.
double CrossoverHz(int setting, int rate)
{
    const int half = rate / 2;
    const double hz = setting >= half ? 0.95 * half : double(setting);
    return std::max(hz, 1.0);
}

}  // namespace

CBlenderFilter::CBlenderFilter()
{
    SetIdentity(FilterType::kChannelBlender, "Blender", "Channel Blender");
}

int CBlenderFilter::Begin(CWaveBuffer&, CWaveBuffer&)
{
    m_bChanged = true;
    return 1;
}

void CBlenderFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    rate = std::max(rate, 2);
    const double left = std::clamp(m_nParam[kLeftBlend], 0, 200) / 200.0;
    const double right = std::clamp(m_nParam[kRightBlend], 0, 200) / 200.0;
    m_leftFromLeft = 1.0 - left;
    m_leftFromRight = left;
    m_rightFromLeft = right;
    m_rightFromRight = 1.0 - right;
    m_signLeft = m_nParam[kInvertLeft] != 0 ? -1.0 : 1.0;
    m_signRight = m_nParam[kInvertRight] != 0 ? -1.0 : 1.0;
    m_crossover = m_nParam[kCrossover] != 0;
    m_monoBelow = m_nParam[kMonoBelow] != 0;
    const double hz = CrossoverHz(m_nParam[kCrossoverHz], rate);
    m_highPass.Design(IirSection::Kind::HighPass, 3, hz, rate, 0);
    m_lowPass.Design(IirSection::Kind::LowPass, 3, hz, rate, 0);
    m_highPass.Clear();
    m_lowPass.Clear();
}

CBlenderFilter::Pair CBlenderFilter::Blend(double left, double right) const
{
    const double l = m_signLeft * left, r = m_signRight * right;
    return {m_leftFromLeft * l + m_leftFromRight * r, m_rightFromLeft * l + m_rightFromRight * r};
}

CBlenderFilter::Pair CBlenderFilter::Mix(int32_t left, int32_t right)
{
    if (!m_crossover) return Blend(left, right);
    const double l = left + kBlenderDenormalGuard, r = right + kBlenderDenormalGuard;
    const double lh = m_highPass.Run(l, 0), rh = m_highPass.Run(r, 1);
    const double ll = m_lowPass.Run(l, 0), rl = m_lowPass.Run(r, 1);
    const double mono = m_monoBelow ? (ll + rl) / 2 : (lh + rh) / 2;
    const Pair blended = m_monoBelow ? Blend(lh, rh) : Blend(ll, rl);
    return {blended.left + mono, blended.right + mono};
}

int CBlenderFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(input.GetSampleRate());
    if (input.GetChannels() < 2)
        return ForEachBlockSample(input, output, [](int32_t x, int) { return x; });
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input) / 2 * 2;
    for (std::ptrdiff_t i = 0; i < count; i += 2) {
        const Pair y = Mix(x[i], x[i + 1]);
        if (!output.WriteSample(OutputSample(x[i], y.left, kLeftChannel))) return 0;
        if (!output.WriteSample(OutputSample(x[i + 1], y.right, kRightChannel))) return 0;
    }
    ReportClipToDialog(m_pDialog);
    return 1;
}

int CBlenderFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
