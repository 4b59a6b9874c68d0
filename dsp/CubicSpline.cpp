// dsp/CubicSpline.cpp — the classic spline construction: a forward sweep of the
// tridiagonal system for the second derivatives and back substitution; evaluation by the
// cubic in the bracketing interval.
#include "CubicSpline.h"

#include <cstddef>

bool CCubicSpline::Fit(const double* x, const double* y, int count, double slopeFirst,
                       double slopeLast)
{
    m_x.clear();
    m_y.clear();
    m_second.clear();
    if (!x || !y || count < 2) return false;
    for (int i = 1; i < count; ++i)
        if (!(x[i] > x[i - 1])) return false;

    std::vector<double> second(size_t(count), 0.0), u(size_t(count), 0.0);
    if (slopeFirst < kNaturalEnd) {
        second[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - slopeFirst);
    }
    for (int i = 1; i + 1 < count; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * second[size_t(i - 1)] + 2.0;
        second[size_t(i)] = (sig - 1.0) / p;
        const double slopes =
            (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[size_t(i)] = (6.0 * slopes / (x[i + 1] - x[i - 1]) - sig * u[size_t(i - 1)]) / p;
    }
    double qn = 0.0, un = 0.0;
    const int n = count - 1;
    if (slopeLast < kNaturalEnd) {
        qn = 0.5;
        un = (3.0 / (x[n] - x[n - 1])) * (slopeLast - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
    }
    second[size_t(n)] = (un - qn * u[size_t(n - 1)]) / (qn * second[size_t(n - 1)] + 1.0);
    for (int k = n - 1; k >= 0; --k)
        second[size_t(k)] = second[size_t(k)] * second[size_t(k + 1)] + u[size_t(k)];

    m_x.assign(x, x + count);
    m_y.assign(y, y + count);
    m_second = std::move(second);
    return true;
}

bool CCubicSpline::Evaluate(double xValue, double& y) const
{
    if (m_x.size() < 2) return false;
    size_t lo = 0, hi = m_x.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = (hi + lo) / 2;
        if (m_x[mid] > xValue)
            hi = mid;
        else
            lo = mid;
    }
    const double h = m_x[hi] - m_x[lo];
    const double a = (m_x[hi] - xValue) / h;
    const double b = (xValue - m_x[lo]) / h;
    y = a * m_y[lo] + b * m_y[hi] +
        ((a * a * a - a) * m_second[lo] + (b * b * b - b) * m_second[hi]) * (h * h) / 6.0;
    return true;
}
