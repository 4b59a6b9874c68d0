// platform/dsp/AlignedBuffer.cpp — aligned blocks from FFTW's allocator, so that transforms over
// them take FFTW's SIMD plans.
#include "AlignedBuffer.h"

#include "DspStatus.h"

#include <fftw3.h>

#include <cstring>
#include <limits>

namespace {

void* AllocateElements(long long count, std::size_t elementSize)
{
    if (count < 1 || static_cast<unsigned long long>(count) >
                         std::numeric_limits<std::size_t>::max() / elementSize)
        return nullptr;
    return fftw_malloc(static_cast<std::size_t>(count) * elementSize);
}

int ZeroElements(void* block, long long count, std::size_t elementSize)
{
    if (!block) return kDspNullPointer;
    if (count < 0) return kDspBadSize;
    std::memset(block, 0, static_cast<std::size_t>(count) * elementSize);
    return kDspOk;
}

}  // namespace

float* AllocFloats(long long count)
{
    return static_cast<float*>(AllocateElements(count, sizeof(float)));
}

std::complex<float>* AllocComplexFloats(long long count)
{
    return static_cast<std::complex<float>*>(AllocateElements(count, sizeof(std::complex<float>)));
}

std::uint8_t* AllocBytes(long long count)
{
    return static_cast<std::uint8_t*>(AllocateElements(count, 1));
}

double* AllocDoubles(long long count)
{
    return static_cast<double*>(AllocateElements(count, sizeof(double)));
}

void FreeAligned(void* block)
{
    if (block) fftw_free(block);
}

int ZeroFloats(float* block, long long count)
{
    return ZeroElements(block, count, sizeof(float));
}

int ZeroComplexFloats(std::complex<float>* block, long long count)
{
    return ZeroElements(block, count, sizeof(std::complex<float>));
}

int ZeroBytes(std::uint8_t* block, long long count)
{
    return ZeroElements(block, count, 1);
}

int ZeroDoubles(double* block, long long count)
{
    return ZeroElements(block, count, sizeof(double));
}
