// tests/platform/AlignedBufferTest.cpp — aligned blocks: alignment, refusal of impossible counts,
// zeroing.
#include "platform/dsp/AlignedBuffer.h"
#include "platform/dsp/DspStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

bool Aligned16(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

TEST(AlignedBuffer, BlocksAreAlignedAndZeroable)
{
    AlignedArray<float> floats(AllocFloats(1001));
    AlignedArray<std::complex<float>> cplx(AllocComplexFloats(33));
    AlignedArray<std::uint8_t> bytes(AllocBytes(7));
    AlignedArray<double> doubles(AllocDoubles(5));
    ASSERT_TRUE(floats && cplx && bytes && doubles);
    EXPECT_TRUE(Aligned16(floats.get()) && Aligned16(cplx.get()) && Aligned16(bytes.get()) &&
                Aligned16(doubles.get()));

    for (int i = 0; i < 1001; ++i) floats[i] = 1.5f;
    cplx[32] = {1, 2};
    bytes[6] = 0xFF;
    doubles[4] = -1;
    EXPECT_EQ(ZeroFloats(floats.get(), 1000), kDspOk);  // the count given, no more
    EXPECT_EQ(ZeroComplexFloats(cplx.get(), 33), kDspOk);
    EXPECT_EQ(ZeroBytes(bytes.get(), 7), kDspOk);
    EXPECT_EQ(ZeroDoubles(doubles.get(), 5), kDspOk);
    EXPECT_EQ(floats[999], 0.0f);
    EXPECT_EQ(floats[1000], 1.5f);
    EXPECT_EQ(cplx[32], std::complex<float>(0, 0));
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(doubles[4], 0.0);
}

TEST(AlignedBuffer, ImpossibleRequestsFailCleanly)
{
    EXPECT_EQ(AllocFloats(0), nullptr);
    EXPECT_EQ(AllocBytes(-5), nullptr);
    EXPECT_EQ(AllocComplexFloats(std::numeric_limits<long long>::max()), nullptr);
    EXPECT_EQ(ZeroFloats(nullptr, 4), kDspNullPointer);
    float one = 1.0f;
    EXPECT_EQ(ZeroFloats(&one, -1), kDspBadSize);
    EXPECT_EQ(one, 1.0f);
    FreeAligned(nullptr);
}

}  // namespace
