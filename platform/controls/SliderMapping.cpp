// platform/controls/SliderMapping.cpp — value/position map, clamping and line steps.
#include "SliderMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

int TruncToInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

double MapInput(const SliderMapping& m, double value)
{
    if (!m.logarithmic) return value;
    return std::log(value < 1.0 ? 1.0 : value);
}

}  // namespace

SliderMapping BuildSliderMapping(int min, int max, bool logarithmic)
{
    SliderMapping m;
    m.logarithmic = logarithmic;
    if (logarithmic) {
        if (min == 0) min = 1;
        if (max == 0) max = 1;
    }
    m.min = min;
    m.max = max;
    const double lo = MapInput(m, min);
    const double hi = MapInput(m, max);
    if (hi == lo) {  // an empty range: everything sits at position 0
        m.scale = 0.0;
        m.offset = 0.0;
        return m;
    }
    m.scale = -static_cast<double>(kSliderPositions) / (hi - lo);
    m.offset = kSliderPositions - m.scale * lo;
    return m;
}

int ValueToPosition(const SliderMapping& m, int value)
{
    return TruncToInt(m.scale * MapInput(m, value) + m.offset);
}

int PositionToValue(const SliderMapping& m, int position)
{
    if (m.scale == 0.0) return m.max;
    const double x = (position - m.offset) / m.scale;
    return TruncToInt(m.logarithmic ? std::exp(x) : x);
}

int ClampNumEditValue(int value, int min, int max, int sign)
{
    if (sign >= 0) return ClampSliderEditValue(value, min, max);
    // Products in 64 bits: -INT_MIN does not fit an int.
    const long long a = static_cast<long long>(min) * sign;
    const long long b = static_cast<long long>(max) * sign;
    if (value >= std::min(a, b) && value <= std::max(a, b)) return value;
    // Outside the interval: the nearer end of the range.
    return ClampSliderEditValue(value, std::min(min, max), std::max(min, max));
}

int ClampSliderEditValue(int value, int min, int max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int NumEditLineStep(int span)
{
    if (span <= kSliderPositions) return 1;
    const int step = (span + 1) / kSliderPositions;
    return step < 1 ? 1 : step;
}

int SliderEditLineStep(int span)
{
    if (span <= kSliderPositions) return 1;
    const int step = (span + 1 + kSliderPositions - 1) / kSliderPositions;
    return step < 1 ? 1 : step;
}
