// tests/support/Signals.h — generated signals for DSP tests.
#pragma once

#include <random>
#include <vector>

// n values uniformly spread over [-1, 1), the same for the same seed.
template <typename T>
std::vector<T> Noise(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<T> x(n);
    for (T& v : x) v = static_cast<T>(dist(gen));
    return x;
}
