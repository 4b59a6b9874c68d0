// dxadapter/AppFilterCallbacks.h — how the engine feeds the app source and takes what reaches
// the app renderer: a function and the engine it belongs to, called on the delivering thread.
#pragma once
#include <cstdint>

// Places at most `bytes` bytes at `buffer`; the count placed (0 ends the stream).
using AppFillFunction = int32_t (*)(void* engine, void* buffer, int32_t bytes);

constexpr int32_t kAppEndOfStream = 1;  // receive flags
constexpr int32_t kAppDiscontinuity = 2;
// Takes `bytes` bytes at `buffer` (nil and 0 with kAppEndOfStream at the end of a stream).
using AppReceiveFunction = void (*)(void* engine, const void* buffer, int32_t bytes, int32_t flags);
