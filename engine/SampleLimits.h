// engine/SampleLimits.h — the program-wide full-scale and sample limits. Until the record window
// builds its first recording format they hold the narrower pair 8,388,352 / -8,388,353
// (2^23 - 256, the 16-bit full scale shifted to 24 bits); from then on the whole 24-bit range.
// Meters and level displays scale against g_nFullScale; the crossfade clamps its results to
// g_nSampleMin..g_nSampleMax. Written on the GUI thread, read anywhere: atomics.
#pragma once
#include <atomic>
#include <cstdint>

inline constexpr int32_t kNarrowFullScale = 8388352;
inline constexpr int32_t kNarrowNegFullScale = -8388353;
inline constexpr int32_t kWideFullScale = 8388607;
inline constexpr int32_t kWideNegFullScale = -8388608;

extern std::atomic<int32_t> g_nFullScale;
extern std::atomic<int32_t> g_nNegFullScale;
extern std::atomic<int32_t> g_nSampleMax;
extern std::atomic<int32_t> g_nSampleMin;

// Sets all four to the whole 24-bit range (the record window's first recording format).
void UseWideSampleLimits();
