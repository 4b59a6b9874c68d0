// dialogs/edit/EditLevelPercent.h — levels typed in decibels become the whole percentages of full
// amplitude that the mixing and crossfading sample work takes: 100 x 10^(dB / 20), truncated
// (0 dB gives 100, -6.0 dB gives 50, -100.0 dB gives 0, +12.0 dB gives 398).
#pragma once
#include <cmath>

inline int LevelPercent(double decibels)
{
    return int(100.0 * std::pow(10.0, decibels / 20.0));
}

// The same for a level held in tenths of a decibel.
inline int LevelPercentFromTenths(int tenths)
{
    return LevelPercent(tenths / 10.0);
}
