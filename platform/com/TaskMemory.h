// platform/com/TaskMemory.h — memory that one side of the adapter boundary allocates and the
// other frees: plain malloc/free, so either side may free what the other allocated. A failed
// allocation returns nil. Freeing nil does nothing.
#pragma once
#include <cstddef>

void* CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(void* block);
