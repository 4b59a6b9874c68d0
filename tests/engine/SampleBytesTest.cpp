// tests/engine/SampleBytesTest.cpp — the tests of SampleBytes.
#include "engine/SampleBytes.h"
#include "engine/WaveFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct DecodeCase {
    std::vector<uint8_t> bytes;  // little-endian, as in the file
    bool isFloat;
    double native;     // on the format's own scale
    int32_t internal;  // the 24-bit internal form
};

// clang-format off
const DecodeCase kDecodeCases[] = {
    // 8 bits: unsigned around 128
    {{0x00},                   false,        -128.0, -8388608},
    {{0x80},                   false,           0.0,        0},
    {{0xFF},                   false,         127.0,  8323072},
    // 16 bits
    {{0x00, 0x80},             false,      -32768.0, -8388608},
    {{0xFF, 0x7F},             false,       32767.0,  8388352},
    {{0xFF, 0xFF},             false,          -1.0,     -256},
    {{0x34, 0x12},             false,        4660.0,  1192960},
    // 24 bits (also 20): sign-extended
    {{0x00, 0x00, 0x80},       false,    -8388608.0, -8388608},
    {{0xFF, 0xFF, 0x7F},       false,     8388607.0,  8388607},
    {{0x01, 0x00, 0x00},       false,           1.0,        1},
    {{0xFF, 0xFF, 0xFF},       false,          -1.0,       -1},
    // 32-bit integers: >> 8 keeps the sign
    {{0x00, 0x00, 0x00, 0x80}, false, -2147483648.0, -8388608},
    {{0xFF, 0xFF, 0xFF, 0x7F}, false,  2147483647.0,  8388607},
    {{0xFF, 0xFF, 0xFF, 0xFF}, false,          -1.0,       -1},
    {{0x00, 0x01, 0x00, 0x00}, false,         256.0,        1},
    // 32-bit float: x 8,388,607 to the nearest integer, held to the int32 range
    {{0x00, 0x00, 0x80, 0x3F}, true,            1.0,  8388607},   // 1.0
    {{0x00, 0x00, 0x00, 0xBF}, true,           -0.5, -4194304},   // -0.5: -4194303.5
    {{0x00, 0x00, 0x96, 0x43}, true,          300.0,  2147483647}, // 300.0: past the range
    {{0x00, 0x00, 0x96, 0xC3}, true,         -300.0, -2147483647 - 1},
    // the float flag counts for 4-byte samples only
    {{0x00, 0x80},             true,       -32768.0, -8388608},
};
// clang-format on

}  // namespace

TEST(SampleBytes, ReadsEveryWidthOnItsOwnScaleAndInTheInternalForm)
{
    for (const DecodeCase& c : kDecodeCases) {
        const int bytes = int(c.bytes.size());
        SCOPED_TRACE(testing::Message()
                     << bytes << " bytes, float " << c.isFloat << ", native " << c.native);
        EXPECT_EQ(ReadNativeSample(c.bytes.data(), bytes, c.isFloat), c.native);
        EXPECT_EQ(ReadInternalSample(c.bytes.data(), bytes, c.isFloat), c.internal);
    }
}

TEST(SampleBytes, FloatNanReadsAsNanNativeAndZeroInternal)
{
    const uint8_t nan[] = {0x00, 0x00, 0xC0, 0x7F};
    EXPECT_TRUE(std::isnan(ReadNativeSample(nan, 4, true)));
    EXPECT_EQ(ReadInternalSample(nan, 4, true), 0);
}

TEST(SampleBytes, WritesTheLowBytesLittleEndian)
{
    struct WriteCase {
        uint32_t value;
        int bytes;
        std::vector<uint8_t> expected;
    };
    const WriteCase cases[] = {
        {0x000000AB, 1, {0xAB}},
        {0x0000ABCD, 2, {0xCD, 0xAB}},
        {0xFFFF8000, 2, {0x00, 0x80}},
        {0x00ABCDEF, 3, {0xEF, 0xCD, 0xAB}},
        {0xFF800000, 3, {0x00, 0x00, 0x80}},
        {0x12345678, 4, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " in " << c.bytes);
        std::vector<uint8_t> out(size_t(c.bytes) + 1, 0x5A);  // one guard byte after
        WriteLittleEndian(out.data(), c.value, c.bytes);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.bytes), c.expected);
        EXPECT_EQ(out.back(), 0x5A);
        // what is written reads back (8-bit data takes its offset on reading)
        const int32_t back = ReadIntSample(out.data(), c.bytes);
        const int32_t wanted = c.bytes == 1   ? int32_t(c.value & 0xFF) - 128
                               : c.bytes == 2 ? int32_t(int16_t(c.value))
                               : c.bytes == 3 ? int32_t(c.value << 8) >> 8
                                              : int32_t(c.value);
        EXPECT_EQ(back, wanted);
    }
}

TEST(SampleBytes, RawToSamplesDecodesWholeSamplesOfEachWidth)
{
    const uint8_t raw[] = {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0x00};
    struct Width {
        int bits;
        int tag;
        std::vector<int32_t> expected;  // then the first slot not written
    };
    // clang-format off
    const Width widths[] = {
        {8,  kWaveFormatPcm,   {-8388608, 0, 8323072, -65536, -8323072, -8388608, -8388608}},
        {16, kWaveFormatPcm,   {-8388608, 8388352, 256}},  // the odd last byte is left
        {20, kWaveFormatPcm,   {-32768, 383}},             // three bytes, as 24 bits
        {24, kWaveFormatPcm,   {-32768, 383}},
        {32, kWaveFormatPcm,   {8388480}},
        {32, kWaveFormatFloat, {0}},                       // 0x7FFF8000 is a NaN
        {12, kWaveFormatPcm,   {}},                        // a width the engine does not convert
    };
    // clang-format on
    for (const Width& w : widths) {
        SCOPED_TRACE(testing::Message() << w.bits << " bits, tag " << w.tag);
        std::vector<int32_t> out(8, 12345);
        EXPECT_EQ(RawToSamples(raw, int(sizeof raw), w.bits, out.data(), w.tag), int(sizeof raw));
        std::vector<int32_t> want = w.expected;
        want.resize(8, 12345);
        EXPECT_EQ(out, want);
    }
}

// The bulk paths against the one-sample reads and writes, over every length up to a few groups
// of four (the bulk loops take four samples at a time and the rest one by one) and a long run.
TEST(SampleBytes, ThreeByteRunsDecodeAsEachSampleReadsAlone)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> raw(3 * 1000 + 2);
    for (uint8_t& b : raw) b = uint8_t(byte(random));
    for (int bytes : {0, 1, 2, 3, 5, 9, 11, 12, 13, 14, 15, 26, 27, 3000, 3002}) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes");
        std::vector<int32_t> out(1002, 12345);
        EXPECT_EQ(RawToSamples(raw.data(), bytes, 24, out.data(), kWaveFormatPcm), bytes);
        for (int i = 0; i < 1002; ++i) {
            const int32_t want = i < bytes / 3 ? ReadInternalSample(raw.data() + 3 * i, 3, false)
                                               : 12345;  // past the whole samples: untouched
            ASSERT_EQ(out[size_t(i)], want) << "sample " << i;
        }
    }
}

TEST(SampleBytes, PackedRunsHoldWhatEachSampleWrittenAloneHolds)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> value(-12000000, 12000000);  // often past 24 bits
    std::vector<int32_t> in(1001);
    for (int32_t& v : in) v = value(random);
    constexpr int32_t kLo = -8000000, kHi = 8100000;
    for (int bytes : {2, 3}) {
        for (bool clipping : {false, true}) {
            for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 1001}) {
                SCOPED_TRACE(testing::Message() << bytes << " bytes, clipping " << clipping << ", "
                                                << count << " samples");
                std::vector<uint8_t> out(size_t(bytes) * 1001 + 4, 0x5A), want = out;
                bool held = false;
                for (int i = 0; i < count; ++i) {
                    int32_t s = in[size_t(i)];
                    if (clipping && (s < kLo || s > kHi)) {
                        s = std::clamp(s, kLo, kHi);
                        held = true;
                    }
                    WriteLittleEndian(want.data() + bytes * i, uint32_t(bytes == 2 ? s >> 8 : s),
                                      bytes);
                }
                EXPECT_EQ(PackIntRun(in.data(), count, out.data(), bytes, clipping, kLo, kHi),
                          held);
                ASSERT_EQ(out, want);  // the guard bytes after the run too
            }
        }
    }
    // A run inside the limits holds none.
    const int32_t quiet[] = {1, -1, kLo, kHi, 0};
    uint8_t out[15];
    EXPECT_FALSE(PackIntRun(quiet, 5, out, 3, true, kLo, kHi));
}
