// filters/tempo/LegacyStretch.cpp — overlap-add of fixed frames with linear cross-fades.
#include "LegacyStretch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t ToSample(double v)
{
    constexpr double kLimit = 2147483647.0;
    return int32_t(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// n values falling linearly from 1 to 0 (a single 1 when n = 1).
std::vector<double> FallingRamp(int n)
{
    std::vector<double> ramp(std::size_t(std::max(n, 0)));
    if (n == 1) ramp[0] = 1.0;
    for (int i = 0; n > 1 && i < n; ++i) ramp[std::size_t(i)] = double(n - 1 - i) / (n - 1);
    return ramp;
}

}  // namespace

bool CLegacyStretch::Initialise(const Settings& s)
{
    Free();
    const double o = std::clamp(s.overlap, 0.0, 1.0);
    const double r = s.ratio;
    if (!(r > 0.0) || !(s.frameMs > 0.0) || !(s.rate > 0.0)) return false;
    const double crossFade = std::min(r < 1.0 ? 1.0 - r * o : 1.0 - o, 0.5);
    const int n = int(s.rate * 0.001 * s.frameMs);
    int hopIn = 0, hopOut = 0;
    if (r < 1.0) {
        hopIn = int(n * o);
        hopOut = int(r * hopIn);
    } else {
        hopOut = int(n * o);
        hopIn = int(hopOut / r);
    }
    if (n < 2 || hopIn < 1 || hopOut < 1 || hopIn > n || hopOut > n) return false;
    m_frameLength = n;
    m_hopIn = hopIn;
    m_hopOut = hopOut;
    m_frame.assign(std::size_t(n), 0);
    m_fill = n / 2;  // half a frame of silence before the first input
    m_acc.assign(std::size_t(n), 0.0);
    m_readPos = n / 2;
    m_ramp = FallingRamp(int(n * std::max(crossFade, 0.0)));
    m_added = false;
    return true;
}

void CLegacyStretch::Free()
{
    m_frameLength = m_hopIn = m_hopOut = 0;
    m_frame.clear();
    m_acc.clear();
    m_ramp.clear();
    m_fill = m_readPos = 0;
    m_added = false;
}

void CLegacyStretch::AddFrame()
{
    const int n = int(m_ramp.size()), len = m_frameLength;
    for (int j = 0; j < len; ++j) {
        double v = m_frame[std::size_t(j)];
        if (j < n)
            v *= m_ramp[std::size_t(n - 1 - j)];  // fade in
        else if (j >= len - n)
            v *= m_ramp[std::size_t(j - (len - n))];  // fade out
        m_acc[std::size_t(j)] += v;
    }
}

// Emits accumulator values below hop_out; once the hop is out, the accumulator moves down by
// it and the next frame may be added. False when the capacity ran out first.
bool CLegacyStretch::EmitFrom(int32_t* out, int capacity, int& produced)
{
    while (m_readPos < m_hopOut && produced < capacity)
        out[produced++] = ToSample(m_acc[std::size_t(m_readPos++)]);
    if (m_readPos < m_hopOut || produced >= capacity) return false;
    m_readPos -= m_hopOut;
    std::copy(m_acc.begin() + m_hopOut, m_acc.end(), m_acc.begin());
    std::fill(m_acc.end() - m_hopOut, m_acc.end(), 0.0);
    m_added = false;
    return true;
}

int CLegacyStretch::Feed(const int32_t* in, int inCount, int32_t* out, int capacity, int& consumed)
{
    consumed = 0;
    int produced = 0;
    if (!IsReady()) return 0;
    while (produced < capacity) {
        const int before = consumed + produced;
        if (!m_added) {
            const int take = std::min(m_frameLength - m_fill, inCount - consumed);
            std::copy_n(in + consumed, take, m_frame.begin() + m_fill);
            m_fill += take;
            consumed += take;
            if (m_fill == m_frameLength) {
                AddFrame();
                std::copy(m_frame.begin() + m_hopIn, m_frame.end(), m_frame.begin());
                m_fill -= m_hopIn;
                m_added = true;
            }
        }
        if (m_added) EmitFrom(out, capacity, produced);
        if (consumed >= inCount && !m_added) break;
        if (consumed + produced == before) break;  // no progress
    }
    return produced;
}

int CLegacyStretch::Drain(int32_t* out, int capacity)
{
    if (!IsReady()) return 0;
    if (!m_added) {
        std::fill(m_frame.begin() + m_fill, m_frame.end(), 0);
        AddFrame();
    }
    int produced = 0;
    while (m_readPos < m_fill && m_readPos < m_frameLength && produced < capacity)
        out[produced++] = ToSample(m_acc[std::size_t(m_readPos++)]);
    return produced;
}
