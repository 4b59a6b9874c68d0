// filters/clicks/FixedIirSection.h — one recursive section of fixed order N in direct form II
// with the program's coefficient convention: H(z) = (a0 + a1 z^-1 + ...) / (1 + b1 z^-1 + ...).
#pragma once
#include <array>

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
    double Run(double x)
    {
        double w0 = x;
        for (int k = 1; k <= N; ++k) w0 -= b[k] * w[k];
        double y = a[0] * w0;
        for (int k = 1; k <= N; ++k) y += a[k] * w[k];
        for (int k = N; k > 1; --k) w[k] = w[k - 1];
        w[1] = w0;
        return y;
    }
};
