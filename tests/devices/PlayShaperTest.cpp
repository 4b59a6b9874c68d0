// tests/devices/PlayShaperTest.cpp — pan attenuates the other side by hundredths of a decibel;
// speed holds or skips frames; neutral settings pass the bytes unchanged.
#include "devices/PlayShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Feeds small hand-made frames to a PlayShaper and compares the bytes it appends to the output
// vector with expected ones. The two helpers turn 16-bit samples into little-endian bytes and
// back, so expectations can be written as sample values. Each test sets the format before shaping,
// and the speed test also relies on the position the shaper keeps between calls.
std::vector<uint8_t> Stereo16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s)));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return bytes;
}

std::vector<int16_t> Samples16(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> samples;
    // An odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8)));
    return samples;
}

// A positive pan lowers the left side, a negative one the right. Pan 600 is 6 dB: 10000 *
// 10^(-600/2000) = 5011.9, expected as 5012. At 10000 the factor is 10^-5, which leaves 0.1 and so
// 0.
struct PanCase {
    const char* name;
    int pan;
    int16_t left, right;  // of a frame (10000, -10000)
};

// clang-format off
const PanCase kPanCases[] = {
    {"centre",                 0,      10000, -10000},
    {"right only",             10000,  0,     -10000},
    {"left only",              -10000, 10000, 0},
    {"6 dB towards the right", 600,    5012,  -10000},
    {"20 dB towards the left", -2000,  10000, -1000},
};
// clang-format on

}  // namespace

TEST(PlayShaper, PanAttenuatesTheOtherSide)
{
    for (const PanCase& c : kPanCases) {
        SCOPED_TRACE(c.name);
        PlayShaper shaper;
        shaper.SetFormat(WAVEFORMATEX{});
        shaper.SetPan(c.pan);
        const auto in = Stereo16({10000, -10000});
        std::vector<uint8_t> out;
        shaper.Shape(in.data(), int(in.size()), out);
        EXPECT_EQ(Samples16(out), (std::vector<int16_t>{c.left, c.right}));
    }
}

TEST(PlayShaper, SpeedHoldsOrSkipsFramesAcrossCalls)
{
    PlayShaper shaper;
    WAVEFORMATEX mono;
    mono.nChannels = 1;
    mono.nBlockAlign = 2;
    mono.nAvgBytesPerSec = 88200;
    shaper.SetFormat(mono);
    // Read as mono, these are five frames of one sample each.
    const auto in = Stereo16({0, 1, 2, 3, 4});

    shaper.SetSpeed(500);
    std::vector<uint8_t> slow;
    shaper.Shape(in.data(), int(in.size()), slow);
    shaper.Shape(in.data(), int(in.size()), slow);
    EXPECT_EQ(Samples16(slow), (std::vector<int16_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4,  //
                                                     0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    // Makes the fast run start at frame 0, whatever position the slow run left.
    shaper.ResetPhase();
    // Every second frame is taken: after 0, 2 and 4 comes 6, which is frame 1 of the next
    // five-frame call.
    shaper.SetSpeed(-2000);
    std::vector<uint8_t> fast;
    shaper.Shape(in.data(), int(in.size()), fast);  // frames 0 2 4, phase carries 1
    shaper.Shape(in.data(), int(in.size()), fast);  // frames 1 3
    EXPECT_EQ(Samples16(fast), (std::vector<int16_t>{0, 2, 4, 1, 3}));
}

TEST(PlayShaper, NeutralSettingsPassEveryFormatUnchanged)
{
    for (uint16_t bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        WAVEFORMATEX format;
        format.wBitsPerSample = bits;
        format.nBlockAlign = uint16_t(2 * bits / 8);
        PlayShaper shaper;
        shaper.SetFormat(format);
        std::vector<uint8_t> in(format.nBlockAlign * 7);
        // The factor is odd, so no byte value repeats within 256 bytes; the longest input has 56,
        // and a moved or swapped byte shows.
        for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 29 + 3);
        std::vector<uint8_t> out;
        shaper.Shape(in.data(), int(in.size()), out);
        EXPECT_EQ(out, in);
    }
}

TEST(PlayShaper, PanKeepsTheSampleFormat)
{
    // 8-bit unsigned: silence is 128; 24-bit: three bytes, sign kept; float: scaled as a float.
    WAVEFORMATEX u8;
    u8.wBitsPerSample = 8;
    u8.nBlockAlign = 2;
    PlayShaper shaper;
    shaper.SetFormat(u8);
    // Mutes the left side: 200 lies 72 above the midpoint and must become 128, not 0, while the
    // right keeps its 10.
    shaper.SetPan(10000);
    const uint8_t in8[] = {200, 10};
    std::vector<uint8_t> out;
    shaper.Shape(in8, 2, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{128, 10}));

    WAVEFORMATEX s24;
    s24.wBitsPerSample = 24;
    s24.nBlockAlign = 6;
    shaper.SetFormat(s24);
    shaper.SetPan(-600);                                 // right at about half
    const uint8_t in24[] = {1, 2, 3, 0x00, 0x00, 0xF0};  // right = -1048576
    // Shape appends, so the 8-bit result has to go before the indexes below count from the new
    // frame.
    out.clear();
    shaper.Shape(in24, 6, out);
    // The three bytes are placed at the top of a 32-bit word, so that the shift back down by 8
    // copies the sign.
    const int32_t right = int32_t(uint32_t(out[3] << 8 | out[4] << 16 | out[5] << 24)) >> 8;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));
    // The exact value is about -525532.9; the tolerance of 1 accepts either neighbouring integer.
    EXPECT_NEAR(right, -1048576 * std::pow(10.0, -0.3), 1.0);
}
