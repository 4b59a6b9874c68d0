// dsp/CubicSpline.h — the interpolating cubic spline through tabulated points: its
// second derivatives by the tridiagonal sweep, then evaluation by locating the interval by
// bisection. Natural end conditions (zero second derivative) unless an end slope is given.
#pragma once
#include <vector>

class CCubicSpline {
public:
    // End slopes at or above this value ask for a natural end (zero second derivative).
    static constexpr double kNaturalEnd = 0.99e30;

    // Fits the spline through (x[i], y[i]), i = 0 ... count - 1, with x strictly increasing.
    // False (and no spline) for fewer than two points or an x that does not increase.
    bool Fit(const double* x, const double* y, int count, double slopeFirst = 1e30,
             double slopeLast = 1e30);
    // The spline's value at xValue (beyond the ends the end cubics continue). False when no
    // spline has been fitted.
    bool Evaluate(double xValue, double& y) const;

private:
    std::vector<double> m_x, m_y, m_second;  // knots and second derivatives
};
