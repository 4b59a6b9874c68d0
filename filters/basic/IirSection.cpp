// filters/basic/IirSection.cpp — a recursive section of order 1 to 4 in direct form II.
#include "IirSection.h"

#include "filters/dsp/IirDesign.h"

#include <algorithm>

// Turns a cutoff, order and family into the coefficients of one recursive section, holding the
// order to 1 to 4. Design leaves the delay values as they are, so a fresh run also needs Clear.
void IirSection::Design(Kind kind, int order, double freq, double rate, int family)
{
    m_order = std::clamp(order, 1, 4);
    // Each case below passes on only the taps its order uses; without this, going from order 4 to
    // 1 would leave the old a[2] to a[4] in place.
    m_a.fill(0.0);
    m_b.fill(0.0);
    auto& a = m_a;
    auto& b = m_b;
    const bool low = kind == Kind::LowPass;
    switch (m_order) {
    case 1:
        (low ? IirLowPass1 : IirHighPass1)(freq, rate, a[0], a[1], b[1], family);
        break;
    case 2:
        (low ? IirLowPass2 : IirHighPass2)(freq, rate, a[0], a[1], a[2], b[1], b[2], family);
        break;
    case 3:
        (low ? IirLowPass3 : IirHighPass3)(freq, rate, a[0], a[1], a[2], a[3], b[1], b[2], b[3],
                                           family);
        break;
    default:
        (low ? IirLowPass4 : IirHighPass4)(freq, rate, a[0], a[1], a[2], a[3], a[4], b[1], b[2],
                                           b[3], b[4], family);
        break;
    }
}

void IirSection::Clear()
{
    for (auto& w : m_w) w.fill(0.0);
}
