// filters/shared/BandPassResonator.cpp — the unity-gain two-pole band-pass (the classic
// alpha/beta/gamma form) and its design from a centre and a width in octaves.
#include "BandPassResonator.h"

#include <cmath>
#include <numbers>

ResonatorCoefficients DesignBandPassResonator(double centre, double widthOctaves, double rate)
{
    ResonatorCoefficients c;
    if (!(centre > 0.0) || !(widthOctaves > 0.0) || !(rate > 0.0)) return c;
    const double half = std::exp(widthOctaves * 0.69315 * 0.5);
    const double lower = std::max(centre / half, 0.01);
    const double upper = centre * half;
    if (upper >= rate / 2 || upper <= lower) return c;
    c.q = centre / (upper - lower);
    const double t = std::tan(std::numbers::pi * centre / (rate * c.q));
    c.beta = 0.5 * (1.0 - t) / (1.0 + t);
    c.gamma = (0.5 + c.beta) * std::cos(2.0 * std::numbers::pi * centre / rate);
    c.alpha = (0.5 - c.beta) / 2.0;
    return c;
}

void BandPassResonator::Clear()
{
    m_state.fill(State{});
}

void BandPassResonator::ClearOutputs()
{
    for (State& s : m_state) s.b1 = s.b2 = 0.0;
}

double BandPassResonator::Run(double u, int channel)
{
    State& s = m_state[size_t(channel & 1)];
    const double b = 2.0 * (m_c.alpha * (u - s.u2) + m_c.gamma * s.b1 - m_c.beta * s.b2);
    s.u2 = s.u1;
    s.u1 = u;
    s.b2 = s.b1;
    s.b1 = b;
    return b;
}
