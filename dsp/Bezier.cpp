// dsp/Bezier.cpp — cubic evaluators. The polylines use the power basis
// P0 + c t + b t^2 + a t^3 of the Bezier curve; the table segment is a Hermite-like blend whose
// tangents come from the neighbouring points.
#include "Bezier.h"

#include <climits>
#include <cmath>

namespace {

// Evaluates cubic curves at even parameter steps and writes the points into the caller's arrays.
// Both polyline functions build one Cubic per coordinate and share SamplePolyline, where the
// output type selects the Store overload. BezierToTable works apart from them and fills a table of
// y values indexed by whole x.
constexpr double kPolylineStep = 2.5;  // units along the chord when spacing > 0

// Truncation toward zero that stays defined for values outside the int range.
int TruncateToInt(double v)
{
    // NaN is the one value unequal to itself. It would pass both range tests below and reach a
    // cast that is undefined for it.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void Store(double v, double& out)
{
    out = v;
}
void Store(double v, int& out)
{
    out = TruncateToInt(v);
}

// Power-basis coefficients of one coordinate of the curve.
struct Cubic {
    double p0, a, b, c;
    Cubic(double q0, double q1, double q2, double q3) : p0(q0), c(3.0 * (q1 - q0))
    {
        // The order matters: b needs c, and a needs both. For 0, 0, 1, 1 this gives c = 0, b = 3,
        // a = -2, so At(0.5) is 0.75 - 0.25 = 0.5.
        b = 3.0 * (q2 - q1) - c;
        a = q3 - q0 - c - b;
    }
    double At(double t) const { return p0 + a * t * t * t + b * t * t + c * t; }
};

template <typename T>
int SamplePolyline(const Cubic& x, const Cubic& y, double p3x, double p3y, T* xs, T* ys, int* count,
                   double spacing)
{
    // On entry count is the room in both arrays, on return the number of points written.
    const int capacity = *count;
    if (capacity < 1) {
        *count = 0;
        return 0;
    }
    const double chord = std::hypot(p3x - x.p0, p3y - y.p0);
    const double step = spacing > 0.0 ? kPolylineStep : chord / capacity;
    *count = 1;
    // A curve whose ends are no more than one step apart becomes the single point p3. The negated
    // test also catches a zero or NaN chord before the division below.
    if (!(chord > step)) {
        Store(p3x, xs[0]);
        Store(p3y, ys[0]);
        return 1;
    }
    double u = step / chord;
    int n = 0;
    // A chord of 100 at step 2.5 wants 40 points. With room for only 20, u is widened to 0.05 so
    // the samples still spread over the curve.
    if (1.0 / u > capacity) {
        n = capacity;
        u = 1.0 / capacity;
    } else {
        n = static_cast<int>(1.0 / u);
    }
    *count = n;
    for (int i = n - 1; i >= 0; --i) {
        const double t = u * i;
        Store(x.At(t), xs[i]);
        Store(y.At(t), ys[i]);
    }
    return 1;
}

}  // namespace

int BezierToTable(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, int* table, int k)
{
    const double scale = k + 2.0;
    const double width = static_cast<double>(x2) - x1;
    // Guards the division below; with a positive scale it also ensures at least one sample.
    if (scale == 0.0 || !(width > 1.0 / scale)) {
        table[0] = y2;
        return 1;
    }
    const double step = 1.0 / (scale * width);
    // With k = 1 and a width of 10 this is 30 samples, three per table column.
    const int n = TruncateToInt(scale * width);
    for (int i = n - 1; i >= 0; --i) {
        const double t = i * step;
        const double s = 1.0 - t;
        // t = 0 gives x2, and x moves towards x1 as t grows.
        const double x = s * x2 + t * x1 + k * t * s * s * (static_cast<double>(x2) - x3) +
                         k * t * t * s * (static_cast<double>(x1) - x0);
        const int j = TruncateToInt(x);
        // The tangent terms can push x beyond the segment, and such samples must not touch other
        // entries. Where several samples share a column, the one nearest t = 0 is written last and
        // stays.
        if (j < x1 || j > x2) continue;
        table[j] = TruncateToInt(s * y2 + t * y1 + k * t * s * s * (static_cast<double>(y2) - y3) +
                                 k * t * t * s * (static_cast<double>(y1) - y0));
    }
    return 1;
}

int BezierPolylineDouble(double p0x, double p0y, double p1x, double p1y, double p2x, double p2y,
                         double p3x, double p3y, double* xs, double* ys, int* count, double spacing)
{
    return SamplePolyline(Cubic(p0x, p1x, p2x, p3x), Cubic(p0y, p1y, p2y, p3y), p3x, p3y, xs, ys,
                          count, spacing);
}

int BezierPolyline(double p0x, double p0y, double p1x, double p1y, double p2x, double p2y,
                   double p3x, double p3y, int* xs, int* ys, int* count, double spacing)
{
    return SamplePolyline(Cubic(p0x, p1x, p2x, p3x), Cubic(p0y, p1y, p2y, p3y), p3x, p3y, xs, ys,
                          count, spacing);
}
