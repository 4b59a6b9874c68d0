// filters/basic/PassSections.cpp — the pass filters' sections over a block.
#include "PassSections.h"

#include "dsp/IirDesign.h"
#include "filters/shared/DoubleLanes.h"

#include <algorithm>

namespace {

// One section of order N over values V (a double, or a pair of lanes): DirectFormIIStep's
// arithmetic with the order fixed, so that the loops unroll and the states live in registers.
template <int N, typename V>
struct PassStep {
    // w[1] is the newest delay value and w[N] the oldest; Run never reads b[0] or w[0].
    V a[N + 1], b[N + 1], w[N + 1];

    V Run(V x)
    {
        V w0 = x;
        // Feedback terms are subtracted, so the b values must come from the design with that sign
        // convention.
        for (int k = 1; k <= N; ++k) w0 -= b[k] * w[k];
        V y = a[0] * w0;
        for (int k = 1; k <= N; ++k) y += a[k] * w[k];
        // Shifts from the oldest end so that each value is copied before it is overwritten; at
        // order 1 there is nothing to shift.
        for (int k = N; k > 1; --k) w[k] = w[k - 1];
        w[1] = w0;
        return y;
    }
};

}  // namespace

void PassSections::Design(int section, Kind kind, int order, double freq, double rate, int family)
{
    const std::size_t s = section == 0 ? 0 : 1;
    order = std::clamp(order, 1, 4);
    // Section 1 leaves m_order alone, so designing it at another order does not change how many
    // taps Run uses.
    if (s == 0) m_order = order;
    m_a[s].fill(0.0);
    m_b[s].fill(0.0);
    IirDesignOfOrder(kind == Kind::LowPass, order, freq, rate, family, m_a[s].data(),
                     m_b[s].data());
}

void PassSections::Clear()
{
    for (auto& section : m_w)
        for (Taps& channel : section) channel.fill(0.0);
}

void PassSections::Run(const int32_t* x, std::ptrdiff_t count, int channels, bool both,
                       double offset, double* y)
{
    if (count <= 0) return;
    // Packs order and section count into one key: order 2 with both sections gives 2 * 2 + 1 = 5.
    // With m_order held to 1 to 4, the default is reached only by 9.
    switch (m_order * 2 + (both ? 1 : 0)) {
        case 2:
            return RunOrder<1, false>(x, count, channels, offset, y);
        case 3:
            return RunOrder<1, true>(x, count, channels, offset, y);
        case 4:
            return RunOrder<2, false>(x, count, channels, offset, y);
        case 5:
            return RunOrder<2, true>(x, count, channels, offset, y);
        case 6:
            return RunOrder<3, false>(x, count, channels, offset, y);
        case 7:
            return RunOrder<3, true>(x, count, channels, offset, y);
        case 8:
            return RunOrder<4, false>(x, count, channels, offset, y);
        default:
            return RunOrder<4, true>(x, count, channels, offset, y);
    }
}

template <int N, bool Both>
void PassSections::RunOrder(const int32_t* x, std::ptrdiff_t count, int channels, double offset,
                            double* y)
{
    constexpr int kSections = Both ? 2 : 1;
    std::ptrdiff_t i = 0;
    if (channels >= 2) {
        PassStep<N, DoubleLanes> lanes[kSections];
        for (std::size_t s = 0; s < kSections; ++s)
            for (int k = 0; k <= N; ++k) {
                lanes[s].a[k] = DoubleLanes{m_a[s][k], m_a[s][k]};
                lanes[s].b[k] = DoubleLanes{m_b[s][k], m_b[s][k]};
                // Lane 0 carries the left delay line and lane 1 the right.
                lanes[s].w[k] = DoubleLanes{m_w[s][0][k], m_w[s][1][k]};
            }
        // Stops short of an unpaired sample: with count 5 the pairs cover 0 to 3 and i ends at 4.
        for (; i + 1 < count; i += 2) {
            DoubleLanes v = DoubleLanes{double(x[i]), double(x[i + 1])} + offset;
            v = lanes[0].Run(v);
            if constexpr (Both) v = lanes[1].Run(v);
            y[i] = v[0];
            y[i + 1] = v[1];
        }
        // Must come before the single-sample path below, which reloads the left delay line from
        // m_w to carry on where the pairs stopped.
        for (std::size_t s = 0; s < kSections; ++s)
            for (int k = 1; k <= N; ++k) {
                m_w[s][0][k] = lanes[s].w[k][0];
                m_w[s][1][k] = lanes[s].w[k][1];
            }
        if (i == count) return;
    }
    // Mono, or the last sample of an odd stereo block: the left delay lines.
    PassStep<N, double> one[kSections];
    for (std::size_t s = 0; s < kSections; ++s)
        for (int k = 0; k <= N; ++k) {
            one[s].a[k] = m_a[s][k];
            one[s].b[k] = m_b[s][k];
            one[s].w[k] = m_w[s][0][k];
        }
    for (; i < count; ++i) {
        double v = x[i] + offset;
        v = one[0].Run(v);
        // The second section takes the first one's result; the offset is added once, ahead of
        // both.
        if constexpr (Both) v = one[1].Run(v);
        y[i] = v;
    }
    // Stores only the left delay lines, so the right ones keep what the pairs left there.
    for (std::size_t s = 0; s < kSections; ++s)
        for (int k = 1; k <= N; ++k) m_w[s][0][k] = one[s].w[k];
}
