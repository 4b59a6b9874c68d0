// engine/Random15.h — the program's 15-bit pseudo-random generator (0 ... 32,767) for formulas
// written for that range (dither). One generator for the whole program; safe to call from any
// thread (values are then interleaved between the callers).
#pragma once
#include <cstdint>

constexpr int kRandom15Max = 32767;

void SeedRandom15(uint32_t seed);
int Random15();  // 0 ... kRandom15Max
