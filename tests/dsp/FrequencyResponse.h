// tests/dsp/FrequencyResponse.h — evaluates coefficient sets on the unit circle:
// P(f) = c[0] + c[1] z^-1 + ... with z = exp(j 2 pi f / rate).
#pragma once
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

inline std::complex<double> PolynomialAt(const std::vector<double>& c, double f, double rate)
{
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
    std::complex<double> sum = 0.0;
    for (auto it = c.rbegin(); it != c.rend(); ++it) sum = sum * zInv + *it;
    return sum;
}

inline double Db(double linear)
{
    return 20.0 * std::log10(linear);
}
