// platform/controls/SliderMapping.h — the map between a bound value and its buddy control's
// position, shared by CNumEdit and CSliderEdit. Values are integers in 1/divisor units of the
// number shown; positions run 0..10000 with the range's maximum at position 0 (so the top of a
// vertical control is the largest value). All conversions to integers truncate toward zero.
//   linear:      s = -10000 / (max - min), o = 10000 - s * min, p = trunc(s * v + o)
//   logarithmic: the same over ln v, ln min and ln max; a bound of 0 is first replaced by 1
//   inverse:     v = trunc((p - o) / s), or trunc(exp((p - o) / s)) when logarithmic
#pragma once

inline constexpr int kSliderPositions = 10000;   // positions run 0..kSliderPositions
inline constexpr int kMaxScrollBarSpan = 32767;  // widest range a scroll bar binding accepts

struct SliderMapping {
    int min = 0;      // value at position 10000 (1 when a logarithmic bound was 0)
    int max = 10000;  // value at position 0 (likewise)
    bool logarithmic = false;
    double offset = 0.0;  // o above
    double scale = 1.0;   // s above; 0 when min == max (every value at position 0)
};

// Builds the mapping of a range; replaces a logarithmic bound of 0 by 1.
SliderMapping BuildSliderMapping(int min, int max, bool logarithmic);
// Position of a value (not clamped; a logarithmic value below 1 counts as 1).
int ValueToPosition(const SliderMapping& mapping, int value);
// Value at a position (not clamped).
int PositionToValue(const SliderMapping& mapping, int position);

// Numeric-edit clamping: sign +1 keeps values within min..max (below min gives min, otherwise
// above max gives max). Sign -1 serves reversed ranges whose ends are negatives of each other:
// a value within min x sign .. max x sign is kept, one outside it becomes the nearer end of
// the range.
int ClampNumEditValue(int value, int min, int max, int sign);
// Plain clamping of the slider binding: below min gives min, otherwise above max gives max.
int ClampSliderEditValue(int value, int min, int max);

// Line step (positions per line scroll) of a range span |max - min|:
// the numeric edit's rule, floor((span + 1) / 10000) past 10000 and at least 1 ...
int NumEditLineStep(int span);
// ... and the slider binding's, ceil((span + 1) / 10000) past 10000 and at least 1.
int SliderEditLineStep(int span);

// Truncates toward zero into the int range (NaN gives 0).
int TruncToInt(double value);
