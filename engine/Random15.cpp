// engine/Random15.cpp — a 32-bit linear congruential generator (constants of the C standard's
// example rand()), returning bits 16..30 of the state.
#include "Random15.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_state{1};

uint32_t Next(uint32_t state)
{
    return state * 1103515245u + 12345u;
}
}  // namespace

void SeedRandom15(uint32_t seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}

int Random15()
{
    uint32_t old = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(old, Next(old), std::memory_order_relaxed)) {
    }
    return int((Next(old) >> 16) & 0x7FFF);
}
