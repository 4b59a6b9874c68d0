// filters/shared/IirSection.h — one recursive low-pass or high-pass section of order 1 to 4 from
// the filter designs, run by the shared direct form II step with a separate delay line per
// channel.
#pragma once
#include "dsp/FixedIirSection.h"

#include <array>
#include <cstddef>

class IirSection {
public:
    enum class Kind { LowPass, HighPass };

    // order 1..4 (clamped), freq strictly inside 0..rate/2 (the caller keeps it there).
    void Design(Kind kind, int order, double freq, double rate, int family);
    void Clear();  // delay values of both channels to zero
    int Order() const { return m_order; }

    // channel 0 or 1. Inline, with the order as a constant in each branch so that the step is
    // unrolled: the filters call it for every sample.
    double Run(double x, int channel)
    {
        const double* a = m_a.data();
        const double* b = m_b.data();
        double* w = m_w[std::size_t(channel & 1)].data();
        switch (m_order) {
            case 1:
                return DirectFormIIStep(a, b, w, 1, x);
            case 2:
                return DirectFormIIStep(a, b, w, 2, x);
            case 3:
                return DirectFormIIStep(a, b, w, 3, x);
            default:
                return DirectFormIIStep(a, b, w, 4, x);
        }
    }

private:
    int m_order = 1;
    std::array<double, 5> m_a{1.0, 0, 0, 0, 0};  // a0..a4
    std::array<double, 5> m_b{};                 // b1..b4 in [1..4]
    std::array<std::array<double, 5>, 2> m_w{};  // per channel w1..w4 in [1..4]
};
