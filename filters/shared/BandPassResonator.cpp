// filters/shared/BandPassResonator.cpp — the unity-gain two-pole band-pass (the classic
// alpha/beta/gamma form) and its design from a centre and a width in octaves.
#include "BandPassResonator.h"

#include "DoubleLanes.h"

#include <cmath>
#include <numbers>

namespace {

// Run's step over values V (a double, or the two lanes of the left and right channels), its
// arithmetic term for term.
template <typename V>
struct ResonatorStep {
    V alpha, beta, gamma, u1, u2, b1, b2;

    V Run(V u)
    {
        const V b = 2.0 * (alpha * (u - u2) + gamma * b1 - beta * b2);
        u2 = u1;
        u1 = u;
        b2 = b1;
        b1 = b;
        return b;
    }
};

}  // namespace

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

void BandPassResonator::RunBlock(const double* const* u, double* const* b, int channels,
                                 std::ptrdiff_t count)
{
    if (count <= 0) return;
    const ResonatorCoefficients& c = m_c;
    if (channels < 2) {
        State& s = m_state[0];
        ResonatorStep<double> one{c.alpha, c.beta, c.gamma, s.u1, s.u2, s.b1, s.b2};
        for (std::ptrdiff_t i = 0; i < count; ++i) b[0][i] = one.Run(u[0][i]);
        s = State{one.u1, one.u2, one.b1, one.b2};
        return;
    }
    const auto both = [](double left, double right) { return DoubleLanes{left, right}; };
    State &l = m_state[0], &r = m_state[1];
    ResonatorStep<DoubleLanes> lanes{
        both(c.alpha, c.alpha), both(c.beta, c.beta), both(c.gamma, c.gamma), both(l.u1, r.u1),
        both(l.u2, r.u2),       both(l.b1, r.b1),     both(l.b2, r.b2)};
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const DoubleLanes y = lanes.Run(both(u[0][i], u[1][i]));
        b[0][i] = y[0];
        b[1][i] = y[1];
    }
    l = State{lanes.u1[0], lanes.u2[0], lanes.b1[0], lanes.b2[0]};
    r = State{lanes.u1[1], lanes.u2[1], lanes.b1[1], lanes.b2[1]};
}
