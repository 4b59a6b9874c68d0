// dialogs/filter/EzStrengthScale.h — the strength sliders EZ Click and EZ Clean share: tenths of
// a percent up to 100 %, and where their scratch and crackle sliders start.
#pragma once

inline constexpr int kStrengthMax = 1000, kStrengthDivisor = 10;
inline constexpr int kScratchStart = 500, kCrackleStart = 600;
