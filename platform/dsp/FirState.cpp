// platform/dsp/FirState.cpp — FirOneDirect over a history the object owns.
#include "FirState.h"

#include "DspStatus.h"
#include "FirOne.h"

#include <algorithm>

FirState::FirState(const double* taps, int count)
{
    Init(taps, count);
}

int FirState::Init(const double* taps, int count)
{
    // Clearing before the checks means a failed Init also drops the earlier filter, so Process
    // cannot go on running old taps.
    m_taps.clear();
    m_history.clear();
    m_index = 0;
    if (!taps) return m_status = kDspNullPointer;
    if (count < 1) return m_status = kDspBadSize;
    m_taps.assign(taps, taps + count);
    // The count is widened before doubling, so a large one does not overflow int.
    m_history.assign(2 * static_cast<std::size_t>(count), 0.0);
    return m_status = kDspOk;
}

int FirState::Status() const
{
    return m_status;
}

int FirState::TapCount() const
{
    return static_cast<int>(m_taps.size());
}

void FirState::Reset()
{
    std::fill(m_history.begin(), m_history.end(), 0.0);
    m_index = 0;
}

int FirState::Process(double input, double* output)
{
    // After a failed Init this returns kDspNotReady, while Status() keeps the specific cause.
    if (m_taps.empty()) return kDspNotReady;
    return FirOneDirect(input, output, m_taps.data(), TapCount(), m_history.data(), &m_index);
}
