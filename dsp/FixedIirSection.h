// dsp/FixedIirSection.h — the one direct form II step every recursive section runs, and
// a section of fixed order N built on it, with the program's coefficient convention:
//     H(z) = (a0 + a1 z^-1 + ... + aN z^-N) / (1 + b1 z^-1 + ... + bN z^-N)
//     w = x - b1 w1 - ... - bN wN;   y = a0 w + a1 w1 + ... + aN wN
#pragma once
#include <array>

// One sample through a section of that order. a[0..order], b[1..order] and the delayed states
// w[1..order] (b[0] and w[0] are not read); the states shift by one.
inline double DirectFormIIStep(const double* a, const double* b, double* w, int order, double x)
{
    double w0 = x;
    for (int k = 1; k <= order; ++k) w0 -= b[k] * w[k];
    double y = a[0] * w0;
    for (int k = 1; k <= order; ++k) y += a[k] * w[k];
    for (int k = order; k > 1; --k) w[k] = w[k - 1];
    w[1] = w0;
    return y;
}

template <int N>
struct FixedIirSection {
    std::array<double, N + 1> a{};  // a0 ... aN
    std::array<double, N + 1> b{};  // b[1] ... b[N]; b[0] unused
    std::array<double, N + 1> w{};  // w[1] ... w[N]: the delayed states

    void Clear() { w = {}; }
    // States as after a long run of the constant input x (no start-up transient).
    void Prime(double x)
    {
        double gain = 1.0;
        for (int k = 1; k <= N; ++k) gain += b[k];
        if (gain != 0.0) w.fill(x / gain);
    }
    double Run(double x) { return DirectFormIIStep(a.data(), b.data(), w.data(), N, x); }
};
