// platform/profile/HundredthsKey.cpp — a real number stored in hundredths.
#include "HundredthsKey.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Delegates storage to an IntKey built from the same four fields for each call; reading divides by
// 100, writing goes through ToHundredths.
double HundredthsKey::Read() const
{
    return IntKey{section, name, defaultHundredths, rule}.Read() / 100.0;
}

bool HundredthsKey::Write(double value) const
{
    return IntKey{section, name, defaultHundredths, rule}.Write(ToHundredths(value));
}

int HundredthsKey::ToHundredths(double value)
{
    const double hundredths = value * 100.0;
    // clamp would pass a NaN through, and converting that to int is undefined.
    if (!std::isfinite(hundredths)) return 0;
    const double nudged = hundredths + (hundredths < 0 ? -1e-6 : 1e-6);
    return static_cast<int>(std::clamp(std::trunc(nudged), double(INT_MIN), double(INT_MAX)));
}
