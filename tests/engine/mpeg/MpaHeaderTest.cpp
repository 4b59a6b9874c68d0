// tests/engine/mpeg/MpaHeaderTest.cpp — tests of the header parser (fixed and free format, bit
// rates) and of the set-up's stream information (frequency limit, channel handling, 8-bit output,
// reduced rates).
#include "engine/mpeg/MpaDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Returns what the parser returns: a positive size for an accepted header, zero or less for a
// rejected one. The header is copied out even after a rejection.
int Parse(std::vector<uint8_t> bytes, MpaFrameHeader* out = nullptr)
{
    MpaFrameHeader h;
    const int size = mpa_header_parse(bytes.data(), int(bytes.size()), h);
    if (out) *out = h;
    return size;
}

}  // namespace

TEST(MpaHeader, FrameSizesOfTheStandardsRates)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int size;
    };
    const Case cases[] = {
        {"MPEG-1 Layer III 128k 44.1 kHz", {0xFF, 0xFB, 0x90, 0x64}, 417},
        {"padded: same size", {0xFF, 0xFB, 0x92, 0x64}, 417},
        {"MPEG-2 Layer III 64k 22.05 kHz", {0xFF, 0xF3, 0x80, 0x64}, 208},
        {"MPEG 2.5 Layer III 32k 11.025 kHz", {0xFF, 0xE3, 0x40, 0x64}, 208},
        {"MPEG-1 Layer I 384k 44.1 kHz", {0xFF, 0xFF, 0xC0, 0x00}, 416},
        {"MPEG-1 Layer II 192k 48 kHz", {0xFF, 0xFD, 0xA4, 0x00}, 576},
        {"Layer II bit-rate index 15", {0xFF, 0xFD, 0xF0, 0x00}, 0},
        {"reserved sample rate", {0xFF, 0xFD, 0x9C, 0x00}, -1},
        {"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, 0},
        {"no sync", {0xFF, 0xD0, 0x90, 0x00}, 0},
        {"reserved version (0xE with id 1)", {0xFF, 0xEB, 0x90, 0x00}, 0},
    };
    for (const Case& c : cases) {
        const int size = Parse(c.bytes);
        // The table's 0 and -1 are not told apart; zero or less counts as a rejection.
        if (c.size > 0)
            EXPECT_EQ(size, c.size) << c.name;
        else
            EXPECT_LE(size, 0) << c.name;
    }
}

TEST(MpaHeader, BitRateOfIndexedAndFreeFormatFrames)
{
    uint8_t bytes[4] = {0xFF, 0xFB, 0x90, 0x64};
    MpaFrameHeader h;
    int bitrate = -1;
    EXPECT_EQ(mpa_header_parse_bitrate(bytes, 4, h, bitrate), 417);
    EXPECT_EQ(bitrate, 128000);
    uint8_t junk[4] = {0x12, 0x34, 0x56, 0x78};
    // The variable still holds 128000 here, so the check below proves that a rejected header
    // clears the rate instead of leaving the last one.
    EXPECT_EQ(mpa_header_parse_bitrate(junk, 4, h, bitrate), 0);
    EXPECT_EQ(bitrate, 0);
}

namespace {

// A free-format MPEG-1 Layer III stream at 44.1 kHz with frames `size` apart; frame k is
// padded when padded(k).
std::vector<uint8_t> FreeFormat(int size, int frames, bool firstPadded)
{
    std::vector<uint8_t> s;
    for (int k = 0; k < frames; ++k) {
        const bool pad = k == 0 && firstPadded;
        // The zero body holds no 0xFF, so only the real headers can be taken for a sync.
        std::vector<uint8_t> frame(size_t(size + (pad ? 1 : 0)), 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        // A bit-rate index of 0 marks free format; 0x02 is the padding bit, and the sample-rate
        // index of 0 means 44.1 kHz.
        frame[2] = uint8_t(pad ? 0x02 : 0x00);
        frame[3] = 0x44;
        s.insert(s.end(), frame.begin(), frame.end());
    }
    return s;
}

}  // namespace

TEST(MpaHeader, FreeFormatSizeIsFoundAndConfirmed)
{
    // Free format names no bit rate, so the size can come only from the distance to the next
    // header. With a padded first frame that distance is 601, and the extra byte is left out
    // again, as for indexed rates.
    EXPECT_EQ(Parse(FreeFormat(600, 12, false)), 600);
    EXPECT_EQ(Parse(FreeFormat(600, 12, true)), 600 - 0);  // next header 601 bytes on
    std::vector<uint8_t> lone = FreeFormat(600, 1, false);
    EXPECT_LE(Parse(lone), 0) << "a window without a second header is rejected";
    std::vector<uint8_t> broken = FreeFormat(600, 12, false);
    broken[1800] = 0x00;  // the fourth header is missing where the size predicts it
    EXPECT_NE(Parse(broken), 600) << "a size that a later header contradicts is not taken";
}

TEST(MpaSetup, StreamInformationFollowsTheConvertCodes)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> header;
        int reduction, convert;
        int channels, values, rate, bits;
    };
    // The values column is samples per frame times output channels, halved for each reduction
    // step: 1152 x 2 = 2304 at full rate, 576 at quarter rate. In convert, 8 asks for 8-bit output
    // and is added to the channel handling, so 9 is 8 + 1, mixed, and 10 is 8 + 2, left only.
    const Case cases[] = {
        {"stereo Layer III", {0xFF, 0xFB, 0x90, 0x64}, 0, 0, 2, 2304, 44100, 16},
        {"stereo mixed to one", {0xFF, 0xFB, 0x90, 0x64}, 0, 1, 1, 1152, 44100, 16},
        {"left only, 8-bit", {0xFF, 0xFB, 0x90, 0x64}, 0, 10, 1, 1152, 44100, 8},
        {"mixed 8-bit", {0xFF, 0xFB, 0x90, 0x64}, 0, 9, 1, 1152, 44100, 8},
        {"half rate", {0xFF, 0xFB, 0x90, 0x64}, 1, 0, 2, 1152, 22050, 16},
        {"quarter rate", {0xFF, 0xFB, 0x90, 0x64}, 2, 0, 2, 576, 11025, 16},
        {"reduction clamped", {0xFF, 0xFB, 0x90, 0x64}, 7, 0, 2, 576, 11025, 16},
        {"mono ignores channel handling", {0xFF, 0xFB, 0x90, 0xC4}, 0, 3, 1, 1152, 44100, 16},
        {"MPEG-2 Layer III", {0xFF, 0xF3, 0x80, 0x64}, 0, 0, 2, 1152, 22050, 16},
        {"MPEG 2.5 Layer III", {0xFF, 0xE3, 0x40, 0x64}, 0, 0, 2, 1152, 11025, 16},
        {"Layer I", {0xFF, 0xFF, 0xC0, 0x00}, 0, 0, 2, 768, 44100, 16},
        {"Layer II half rate", {0xFF, 0xFD, 0xA0, 0x00}, 1, 0, 2, 1152, 22050, 16},
    };
    for (const Case& c : cases) {
        auto dec = std::make_unique<MpaDecoder>();
        mpa_decoder_reset(*dec, 0);
        MpaFrameHeader h;
        const int size = mpa_header_parse(c.header.data(), 4, h);
        ASSERT_GT(size, 0) << c.name;
        ASSERT_EQ(mpa_decoder_setup(*dec, h, size, c.reduction, 0, c.convert, 24000), 1) << c.name;
        MpaStreamInfo info;
        mpa_decoder_get_info(*dec, info);
        EXPECT_EQ(info.channels, c.channels) << c.name;
        EXPECT_EQ(info.valuesPerFrame, c.values) << c.name;
        EXPECT_EQ(info.sampleRate, c.rate) << c.name;
        EXPECT_EQ(info.bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(info.frameBytes, size) << c.name;
        EXPECT_EQ(info.reserved, 0) << c.name;
    }
}

TEST(MpaSetup, SubbandLimitAndRefusals)
{
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 1);
    MpaFrameHeader h;
    uint8_t l3[4] = {0xFF, 0xFB, 0x90, 0x64};
    const int size = mpa_header_parse(l3, 4, h);
    ASSERT_EQ(mpa_decoder_setup(*dec, h, size, 0, 0, 0, 500), 1);
    EXPECT_EQ(dec->sblimit, 1) << "a limit below 1000 Hz acts as 1000 Hz";
    // At 44.1 kHz a subband is 22050 / 32 = 689 Hz wide, so 24000 Hz lies above the top one and
    // the limit stops at 32. Half rate keeps 11025 Hz, which is 16 bands.
    ASSERT_EQ(mpa_decoder_setup(*dec, h, size, 0, 0, 0, 24000), 1);
    EXPECT_EQ(dec->sblimit, 32) << "every subband is decoded at full rate";
    ASSERT_EQ(mpa_decoder_setup(*dec, h, size, 1, 0, 0, 24000), 1);
    EXPECT_EQ(dec->sblimit, 16);

    uint8_t l2stereo32k[4] = {0xFF, 0xFD, 0x10, 0x00};  // Layer II stereo at 32 kbit/s
    ASSERT_GT(mpa_header_parse(l2stereo32k, 4, h), 0);
    // The parser accepts this header, with 144 x 32000 / 44100 = 104 bytes, but set-up refuses the
    // pairing of mode and rate, so a positive size alone does not mean that a stream can be
    // decoded.
    EXPECT_EQ(mpa_decoder_setup(*dec, h, 104, 0, 0, 0, 24000), 0);
    h.layer = 0;
    EXPECT_EQ(mpa_decoder_setup(*dec, h, 100, 0, 0, 0, 24000), 0);
    // The flag of 1 in the first reset provides this block, switched off and with neutral gains.
    ASSERT_TRUE(dec->eq);
    EXPECT_EQ(dec->eq->enabled, 0);
    EXPECT_FLOAT_EQ(dec->eq->gain[5], 1.0f);
    mpa_decoder_reset(*dec, 0);
    EXPECT_TRUE(dec->eq) << "a reset without the flag keeps the equaliser block";
}

TEST(MpaDecode, NothingDecodesWithoutASync)
{
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 0);
    uint8_t l3[4] = {0xFF, 0xFB, 0x90, 0x64};
    MpaFrameHeader h;
    ASSERT_EQ(mpa_decoder_setup(*dec, h = MpaFrameHeader{}, 417, 0, 0, 0, 24000), 0);
    // The comma expression parses first and then passes the filled header, all inside the
    // argument.
    ASSERT_EQ(mpa_decoder_setup(*dec, (mpa_header_parse(l3, 4, h), h), 417, 0, 0, 0, 24000), 1);
    std::vector<uint8_t> frame(417, 0);
    uint8_t out[kMpaMaxOutputBytes];
    EXPECT_EQ(mpa_decode_frame(*dec, frame.data(), int(frame.size()), out).consumed, 0);
    std::copy(l3, l3 + 4, frame.begin());
    EXPECT_EQ(mpa_decode_frame(*dec, frame.data(), 416, out).consumed, 0) << "frame not whole";
    // The side information is all zero and so announces no coded data, yet a full frame comes out:
    // 1152 samples x 2 channels x 2 bytes = 4608.
    const MpaDecodeResult r = mpa_decode_frame(*dec, frame.data(), int(frame.size()), out);
    EXPECT_EQ(r.consumed, 417);
    EXPECT_EQ(r.written, 4608);
}
