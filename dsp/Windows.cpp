// dsp/Windows.cpp — the window tables. The cosine windows share one evaluator over the
// phase 2 pi i / (n-1).
#include "Windows.h"

#include <cmath>
#include <numbers>

namespace {

// Fills w with c0 - c1 cos(p) + c2 cos(2p) - c3 cos(3p), p = 2 pi i / (n-1).
void CosineWindow(int n, double* w, double c0, double c1, double c2, double c3)
{
    if (n == 1) {
        w[0] = 1.0;  // a single point has nothing to taper; (n-1) would divide by zero
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double p = 2.0 * std::numbers::pi * i / (n - 1);
        w[i] = c0 - c1 * std::cos(p) + c2 * std::cos(2.0 * p) - c3 * std::cos(3.0 * p);
    }
}

}  // namespace

void WindowRectangular(int n, double* w)
{
    for (int i = 0; i < n; ++i) w[i] = 1.0;
}

void WindowHann(int n, double* w)
{
    if (n == 1) {
        w[0] = 1.0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(std::numbers::pi * i / (n - 1));
        w[i] = s * s;
    }
}

void WindowHamming(int n, double* w)
{
    CosineWindow(n, w, 0.543478261, 0.46, 0.0, 0.0);
}

void WindowBlackman(int n, double* w)
{
    CosineWindow(n, w, 0.42, 0.5, 0.08, 0.0);
}

void WindowBlackmanHarris(int n, double* w)
{
    CosineWindow(n, w, 0.35875, 0.48829, 0.14128, 0.01168);
}

void WindowBartlett(int n, double* w)
{
    // The rising half holds the points left of the real centre (n-1)/2; comparing 2i with
    // n - 1 keeps an even-length triangle symmetric with its peak below 1.
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * (i + 1) / (n + 1);
        w[i] = (2 * i < n - 1) ? x : 2.0 - x;
    }
}

void WindowWelch(int n, double* w)
{
    const double half = n / 2.0;
    for (int i = 0; i < n; ++i) {
        const double x = (i - half) / half;
        w[i] = 1.0 - x * x;
    }
}

void WindowKaiser(int n, double beta, double* w)
{
    const double norm = BesselI0(beta);
    for (int i = 0; i < n; ++i) {
        const double d = 1.0 - 2.0 * i / n;
        w[i] = BesselI0(beta * std::sqrt(1.0 - d * d)) / norm;
    }
}

double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1;; ++k) {
        term = term * x / 2.0 / k;
        const double square = term * term;
        sum += square;
        if (!(square > 1e-6 * sum)) return sum;
    }
}
