// platform/dsp/AlignedBuffer.h — heap blocks aligned for the SIMD code of FFTW and the filters.
// Allocations return null for a count below 1 or when memory runs out; FreeAligned releases any
// of them (null is ignored). Counts are in elements, not bytes. The Zero calls return a
// DspStatus. AlignedArray<T> owns a block and frees it when it goes.
#pragma once
#include <complex>
#include <cstdint>
#include <memory>

float* AllocFloats(long long count);
std::complex<float>* AllocComplexFloats(long long count);
std::uint8_t* AllocBytes(long long count);
double* AllocDoubles(long long count);
void FreeAligned(void* block);

int ZeroFloats(float* block, long long count);
int ZeroComplexFloats(std::complex<float>* block, long long count);
int ZeroBytes(std::uint8_t* block, long long count);
int ZeroDoubles(double* block, long long count);

struct AlignedDeleter {
    void operator()(void* block) const { FreeAligned(block); }
};
template <typename T>
using AlignedArray = std::unique_ptr<T[], AlignedDeleter>;
