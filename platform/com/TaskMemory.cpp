// platform/com/TaskMemory.cpp — task memory over malloc and free.
#include "TaskMemory.h"

#include <cstdlib>

void* CoTaskMemAlloc(size_t bytes)
{
    // malloc(0) may answer nil or a unique block; a zero-byte request still gets a block.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}
