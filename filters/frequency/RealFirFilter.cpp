// filters/frequency/RealFirFilter.cpp — brick-wall FIR: design and run.
#include "RealFirFilter.h"

#include "dsp/FirDesign.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include <algorithm>

CRealFirFilter::CRealFirFilter() : m_taps(size_t(kMaxTaps), 0.0)
{
    SetIdentity(FilterType::kBrickWall, "Forensic", "Brick Wall");
    // A fresh filter: 64-tap low-pass at 900 Hz (band types: 900 to 1100 Hz).
    m_nParam[kFrequency] = 900;
    m_nParam[kUpperFreq] = 1100;
    m_nParam[kLength] = 64;
}

void CRealFirFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    const double low = m_nParam[kFrequency];
    double bandwidth = double(m_nParam[kUpperFreq]) - low;
    if (bandwidth < 0) bandwidth = 0.01;
    m_bandwidthHz = bandwidth;
    m_centreHz = low + bandwidth / 2;
    const double scale = 1.0 / m_rate;
    int n = m_nParam[kLength] > 0 ? std::min(m_nParam[kLength], kMaxTaps) : 64;
    std::fill(m_taps.begin(), m_taps.end(), 0.0);
    switch (m_nParam[kType]) {
        case kHighPass:
            FirHighPass(low, m_rate, 1.0, scale, n, m_taps.data());
            break;
        case kBandPass:
            FirBandPass(bandwidth, m_centreHz, 1.0, scale, n, m_taps.data());
            break;
        case kBandStop:
            if (n % 2 == 0) n = std::max(n - 1, 1);  // the spectral inversion needs a centre tap
            FirBandStop(bandwidth, m_centreHz, 1.0, scale, n, m_taps.data());
            break;
        default:
            FirLowPass(low, 1.0, scale, n, m_taps.data());
            break;
    }
    m_tapCount = n;
    for (FirState& state : m_state) state.Init(m_taps.data(), n);
}

int CRealFirFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_bChanged = true;
    return 1;
}

int CRealFirFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    if (m_state[0].Status() != kDspOk || m_state[1].Status() != kDspOk) return 0;
    return ForEachBlockSample(input, output, [&](int32_t x, int channel) -> int32_t {
        double y = 0.0;
        m_state[size_t(channel < 0 ? 0 : channel)].Process(x, &y);
        return OutputSample(x, y, channel);
    });
}

int CRealFirFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    for (FirState& state : m_state) state.Reset();
    return 1;
}
