// tests/support/LargestAllocation.h — the largest block the process allocated while a
// LargestAllocation lived, as the sanitizer's allocator reports it: for tests that a reader
// sizes its buffer by what a file holds, not by the cap it reads under. Only in a sanitized
// build (Available() false otherwise; such a test skips).
#pragma once
#include <cstddef>

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool Available();
    std::size_t Bytes() const;
};
