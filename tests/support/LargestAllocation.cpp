// tests/support/LargestAllocation.cpp — see LargestAllocation.h. The sanitizers' runtimes call
// __sanitizer_malloc_hook, when the program defines it, for every block they hand out.
#include "LargestAllocation.h"

#include <atomic>

namespace {

std::atomic<std::size_t> g_largest{0};
std::atomic<bool> g_watching{false};

}  // namespace

extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed)) return;
    std::size_t seen = g_largest.load();
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}

LargestAllocation::LargestAllocation()
{
    g_largest = 0;
    g_watching = true;
}

LargestAllocation::~LargestAllocation()
{
    g_watching = false;
}

bool LargestAllocation::Available()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

std::size_t LargestAllocation::Bytes() const
{
    return g_largest;
}
