// filters/shared/IirSection.cpp — a recursive section of order 1 to 4 in direct form II.
#include "IirSection.h"

#include "dsp/IirDesign.h"

#include <algorithm>

void IirSection::Design(Kind kind, int order, double freq, double rate, int family)
{
    m_order = std::clamp(order, 1, 4);
    m_a.fill(0.0);
    m_b.fill(0.0);
    IirDesignOfOrder(kind == Kind::LowPass, m_order, freq, rate, family, m_a.data(), m_b.data());
}

void IirSection::Clear()
{
    for (auto& w : m_w) w.fill(0.0);
}
