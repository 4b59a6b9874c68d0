// tests/engine/WaveFormatTest.cpp — the tests of WaveFormat.
#include "engine/WaveFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A "fmt " chunk of `size` bytes: the record of an IMA ADPCM stereo stream, then bytes counting
// up from 16 so every later field is recognisable.
std::vector<uint8_t> Chunk(size_t size, uint16_t tag = 17)
{
    // A size below 16 gives a record cut short. From byte 16 on each byte holds its own index, so
    // the word at offset 16 reads 0x1110 and the one at 24 reads 0x1918.
    std::vector<uint8_t> bytes(size);
    // clang-format off
    const uint8_t record[16] = {uint8_t(tag), uint8_t(tag >> 8), 2, 0,  0x44, 0xAC, 0, 0,
                                0x10, 0xB1, 2, 0,  0x00, 0x08, 4, 0};
    // clang-format on
    for (size_t i = 0; i < size; ++i) bytes[i] = i < 16 ? record[i] : uint8_t(i);
    return bytes;
}

}  // namespace

// The sizes step across the ends of the optional fields at offsets 16, 18 and 24. A field counts
// only when both of its bytes are there: 25 bytes hold half of the word at 24, so subFormatTag
// stays 0, and 26 bytes give 0x1918.
TEST(FormatChunk, ReadsTheRecordAndTheFieldsTheChunkHolds)
{
    struct Case {
        size_t size;
        uint16_t extraSize, samplesPerBlock, subFormatTag;
    };
    // clang-format off
    const Case cases[] = {
        {16, 0,      0,      0},
        {17, 0,      0,      0},       // half a word past the record reads 0
        {18, 0x1110, 0,      0},
        {20, 0x1110, 0x1312, 0},
        {25, 0x1110, 0x1312, 0},
        {26, 0x1110, 0x1312, 0x1918},
        {40, 0x1110, 0x1312, 0x1918},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> bytes = Chunk(c.size);
        FormatChunk chunk;
        ASSERT_TRUE(ParseFormatChunk(bytes.data(), bytes.size(), chunk));
        EXPECT_EQ(chunk.format.wFormatTag, 17);
        EXPECT_EQ(chunk.format.nChannels, 2);
        EXPECT_EQ(chunk.format.nSamplesPerSec, 44100u);
        // The bytes 0x10, 0xB1, 2, 0 read as 0x0002B110, which is 176400.
        EXPECT_EQ(chunk.format.nAvgBytesPerSec, 176400u);
        EXPECT_EQ(chunk.format.nBlockAlign, 2048);
        EXPECT_EQ(chunk.format.wBitsPerSample, 4);
        EXPECT_EQ(chunk.extraSize, c.extraSize);
        EXPECT_EQ(chunk.samplesPerBlock, c.samplesPerBlock);
        EXPECT_EQ(chunk.subFormatTag, c.subFormatTag);
    }
}

TEST(FormatChunk, RefusesFewerBytesThanTheRecordAndClearsTheResult)
{
    // One byte short of the 16-byte record.
    const std::vector<uint8_t> bytes = Chunk(15);
    FormatChunk chunk;
    // A value other than 0 beforehand shows that a refused parse clears the result and does not
    // leave old fields behind.
    chunk.extraSize = 99;
    EXPECT_FALSE(ParseFormatChunk(bytes.data(), bytes.size(), chunk));
    EXPECT_EQ(chunk.extraSize, 0);
    // The size alone would be enough here, so it is the null pointer that has to be refused.
    EXPECT_FALSE(ParseFormatChunk(nullptr, 40, chunk));
}

// The bytes within each field differ, so a swapped order shows: 0x12345678 must be stored as 78 56
// 34 12. Unpacking the same bytes must then give back all six fields.
TEST(FormatChunk, RecordPacksAndUnpacksLittleEndian)
{
    WAVEFORMATEX f;
    f.wFormatTag = kWaveFormatExtensible;
    f.nChannels = 1;
    f.nSamplesPerSec = 0x12345678;
    f.nAvgBytesPerSec = 0x9ABCDEF0;
    f.nBlockAlign = 0x0102;
    f.wBitsPerSample = 0x0304;
    unsigned char bytes[kWaveFormatFileBytes];
    PackWaveFormat(f, bytes);
    const std::vector<uint8_t> expected = {0xFE, 0xFF, 0x01, 0x00, 0x78, 0x56, 0x34, 0x12,
                                           0xF0, 0xDE, 0xBC, 0x9A, 0x02, 0x01, 0x04, 0x03};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kWaveFormatFileBytes), expected);
    WAVEFORMATEX back;
    UnpackWaveFormat(bytes, back);
    EXPECT_EQ(back.wFormatTag, f.wFormatTag);
    EXPECT_EQ(back.nChannels, f.nChannels);
    EXPECT_EQ(back.nSamplesPerSec, f.nSamplesPerSec);
    EXPECT_EQ(back.nAvgBytesPerSec, f.nAvgBytesPerSec);
    EXPECT_EQ(back.nBlockAlign, f.nBlockAlign);
    EXPECT_EQ(back.wBitsPerSample, f.wBitsPerSample);
}
