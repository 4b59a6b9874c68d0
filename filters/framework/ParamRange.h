// filters/framework/ParamRange.h — the range of one filter parameter: what the filter holds a
// value to and what its window offers, declared once beside the filter's parameters so the two
// cannot drift apart. The first-run value need not lie inside the range: a few filters keep a
// setting their window shows in other units.
#pragma once
#include <algorithm>

struct ParamRange {
    int min;
    int max;
    int def;  // the first-run setting

    constexpr int Clamp(int value) const { return std::clamp(value, min, max); }
    constexpr bool Contains(int value) const { return value >= min && value <= max; }
};
