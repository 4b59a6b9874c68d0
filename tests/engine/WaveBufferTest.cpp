// tests/engine/WaveBufferTest.cpp — tests of CWaveBuffer's memory side: the array layout, the
// conversions between file bytes and internal 24-bit samples in both directions, clipping, dither,
// peak scan and frame reversal.
#include "dsp/IirDesign.h"
#include "engine/Random15.h"
#include "engine/WaveBuffer.h"
#include "engine/SampleBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Packs the low `bytes` bytes of each value, lowest byte first. The cast to unsigned keeps the
// two's complement pattern of negatives, so -1 in 2 bytes gives FF FF and 0x800000 in 3 bytes
// gives 00 00 80.
std::vector<uint8_t> Le(const std::vector<int64_t>& values, int bytes)
{
    std::vector<uint8_t> out;
    for (int64_t v : values)
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    return out;
}

// Copies the floats as they lie in memory, so the bytes are in WAV order on a little-endian host.
std::vector<uint8_t> FloatBytes(const std::vector<float>& values)
{
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Packs the fields in pairs as SetFormat takes them: tag below channels, block align below bits.
// The align rounds the width up to whole bytes, so 20-bit stereo gives 2 * (27 / 8) = 6.
void UseFormat(CWaveBuffer& b, int tag, int channels, int rate, int bits)
{
    const int align = channels * ((bits + 7) / 8);
    b.SetFormat(uint32_t(tag) | uint32_t(channels) << 16, rate, rate * align,
                uint32_t(align) | uint32_t(bits) << 16);
}

}  // namespace

// The expected sizes follow two formulas: the array holds 16 * (block + history + 4) samples and
// the block starts 8 * history samples in. For 4096 and 100 that is 16 * 4200 = 67200 and 800.
TEST(WaveBuffer, LaysOutHistoryBlockAndRoom)
{
    struct Case {
        const char* name;
        int block, history;
        ptrdiff_t arraySamples, blockStart;
    };
    const Case cases[] = {
        {"filter run", 4096, 4096, 131136, 32768},
        {"short history", 4096, 100, 67200, 800},
        {"no history", 262144, 0, 16 * (262144 + 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer b(c.block, c.history);
        ASSERT_TRUE(b.IsAllocated());
        // The last pointer addresses the final element, not the one after it, hence the + 1.
        EXPECT_EQ(b.GetArrayLast() - b.GetArrayStart() + 1, c.arraySamples);
        EXPECT_EQ(b.GetBlockStart() - b.GetArrayStart(), c.blockStart);
        EXPECT_EQ(b.GetBlockEnd() - b.GetBlockStart(), c.block);
        EXPECT_EQ(b.GetRawBufferBytes(), c.arraySamples);
        EXPECT_EQ(b.GetReadPointer(), b.GetBlockStart());
        EXPECT_EQ(b.GetWritePointer(), b.GetBlockStart());
    }
    // A new buffer must describe CD audio before SetFormat is called: 44100 frames of 4 bytes make
    // 176400 bytes per second.
    CWaveBuffer fresh(4096, 4096);
    const WAVEFORMATEX f = fresh.GetWaveFormat();
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 18);
}

TEST(WaveBuffer, SetFormatUnpacksTheTwoHalvesAndKeepsExtraSize)
{
    CWaveBuffer b(4096, 4096);
    // The low half of the first word is tag 3 and its high half 1 channel. In the last word the
    // low half is align 4 and the high half 0x20, which is 32 bits.
    b.SetFormat(0x00010003, 48000, 192000, 0x00200004);
    const WAVEFORMATEX f = b.GetWaveFormat();
    EXPECT_EQ(f.wFormatTag, 3);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 32);
    EXPECT_EQ(f.cbSize, 18);
    EXPECT_EQ(b.GetBytesPerSample(), 4);
}

struct ReadCase {
    const char* name;
    int bits, tag;
    std::vector<uint8_t> raw;
    std::vector<int32_t> expected;
};

TEST(WaveBuffer, ConvertsFileBytesToInternalSamples)
{
    // Integers are scaled to 24 bits. An 8-bit byte becomes (v - 128) * 65536, so 255 gives 127 *
    // 65536 = 8323072, and a 16-bit value is multiplied by 256. A 32-bit value loses its low 8
    // bits rounding downwards, so -1 stays -1 instead of becoming 0. Floats above 1.0 are not
    // clipped at this stage.
    const ReadCase cases[] = {
        {"8-bit unsigned", 8, 1, {0, 128, 255, 1}, {-8388608, 0, 8323072, -8323072}},
        {"16-bit", 16, 1, Le({-32768, 0, 32767, -1}, 2), {-8388608, 0, 8388352, -256}},
        {"20-bit in 3 bytes",
         20,
         1,
         Le({0x800000, 0x7FFFFF, 0xFFFFFF}, 3),
         {-8388608, 8388607, -1}},
        {"24-bit", 24, 1, Le({0x800000, 0x7FFFFF, 0xFFFFFF, 1}, 3), {-8388608, 8388607, -1, 1}},
        {"32-bit", 32, 1, Le({INT32_MIN, INT32_MAX, 256, -1}, 4), {-8388608, 8388607, 1, -1}},
        // x 8,388,607 to the nearest integer, halves away from zero.
        {"float",
         32,
         3,
         FloatBytes({1.0f, 1.5f, -1.0f, 0.5f, -0.5f, -0.00000001f}),
         {8388607, 12582911, -8388607, 4194304, -4194304, 0}},
        {"float ignores bits", 16, 3, FloatBytes({1.0f}), {8388607}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill pattern makes an element that the conversion skips show up in the comparison.
        std::vector<int32_t> out(c.expected.size(), 0x5A5A5A5A);
        EXPECT_EQ(RawToSamples(c.raw.data(), int(c.raw.size()), c.bits, out.data(), c.tag),
                  int(c.raw.size()));
        EXPECT_EQ(out, c.expected);
    }
    // A width of 12 bits has no conversion, and the output must then keep its old contents.
    std::vector<int32_t> untouched(2, 7);
    const std::vector<uint8_t> raw = {1, 2, 3};
    RawToSamples(raw.data(), 3, 12, untouched.data(), 1);
    EXPECT_EQ(untouched, (std::vector<int32_t>{7, 7}));
}

struct WriteCase {
    const char* name;
    int bits, tag;
    std::vector<int32_t> samples;
    std::vector<uint8_t> expected;
};

TEST(WaveBuffer, ConvertsInternalSamplesToFileBytes)
{
    // The reverse scaling drops low bits: -65536 becomes -1 in 8 bits and is stored as 127. Out of
    // range values must saturate. 9000000 / 256 is 35156, which would wrap to -30380 if it were
    // just cut to 16 bits.
    const WriteCase cases[] = {
        {"8-bit unsigned", 8, 1, {-8388608, 0, 8388607, -65536}, {0, 128, 255, 127}},
        {"16-bit", 16, 1, {-8388608, 0, 8388607, -256}, Le({-32768, 0, 32767, -1}, 2)},
        {"20-bit", 20, 1, {-8388608, 8388607, -1}, Le({0x800000, 0x7FFFFF, 0xFFFFFF}, 3)},
        {"24-bit", 24, 1, {-8388608, 8388607, 1}, Le({0x800000, 0x7FFFFF, 1}, 3)},
        {"32-bit", 32, 1, {-8388608, 8388607, 1}, Le({INT32_MIN, 0x7FFFFF00, 256}, 4)},
        {"float", 32, 3, {8388607, -8388607, 0}, FloatBytes({1.0f, -1.0f, 0.0f})},
        {"out of range narrows without wrapping",
         16,
         1,
         {9000000, -9000000},
         Le({32767, -32768}, 2)},
        {"other width writes nothing", 12, 1, {1, 2}, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer b(4096, 4096);
        // SamplesToRaw takes a writable pointer and can change its input when dithering, so it
        // works on a copy of the case's samples.
        std::vector<int32_t> samples = c.samples;
        std::vector<uint8_t> out(c.expected.size(), 0xEE);
        b.SamplesToRaw(out.data(), int(out.size()), 0, c.bits, samples.data(), c.tag);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(WaveBuffer, EveryIntegerWidthRoundTripsItsEdgeValues)
{
    struct Width {
        int bits, bytes;
        std::vector<int64_t> values;
    };
    // The 32-bit values all have a zero low byte, because the internal samples have no room for
    // it: 0x7FFFFFFF would come back as 0x7FFFFF00.
    const Width widths[] = {
        {8, 1, {0, 1, 127, 128, 129, 255}},
        {16, 2, {-32768, -32767, -1, 0, 1, 32766, 32767}},
        {24, 3, {0x800000, 0x800001, 0xFFFFFF, 0, 1, 0x7FFFFE, 0x7FFFFF}},
        {32, 4, {INT32_MIN, -256, 0, 256, 0x7FFFFF00}},
    };
    for (const Width& w : widths) {
        SCOPED_TRACE(w.bits);
        const std::vector<uint8_t> raw = Le(w.values, w.bytes);
        std::vector<int32_t> samples(w.values.size());
        RawToSamples(raw.data(), int(raw.size()), w.bits, samples.data(), 1);
        CWaveBuffer b(4096, 4096);
        std::vector<uint8_t> back(raw.size());
        b.SamplesToRaw(back.data(), int(back.size()), 0, w.bits, samples.data(), 1);
        EXPECT_EQ(back, raw);
    }
}

TEST(WaveBuffer, SamplesToRawStartsAtTheByteIndexOfTheOutput)
{
    CWaveBuffer b(4096, 4096);
    std::vector<int32_t> samples = {256, 512, 768, 1024};
    std::vector<uint8_t> out(4);
    // The index selects where reading starts in the samples, while the bytes still land at the
    // front of `out`. Samples 768 and 1024 therefore come out as 3 and 4.
    b.SamplesToRaw(out.data(), 4, 4, 16, samples.data(), 1);  // byte 4 = sample 2
    EXPECT_EQ(out, Le({3, 4}, 2));
}

TEST(WaveBuffer, FloatOutputClampsOnlyWhenDithering)
{
    CWaveBuffer b(4096, 4096);
    std::vector<int32_t> s = {9000000};
    float x = 0;
    // Without dither the value is just divided by full scale: 9000000 / 8388607 is about 1.07288,
    // above 1.0.
    b.SamplesToRaw(reinterpret_cast<uint8_t*>(&x), 4, 0, 32, s.data(), 3);
    EXPECT_NEAR(x, 1.07288, 1e-5);
    b.SetDither(kDitherFlat);
    // The clip flag is static, shared by all buffers, and taking it clears it. It is emptied here
    // so that the check below sees this conversion's clipping alone.
    CWaveBuffer::TakeClipFlag();
    b.SamplesToRaw(reinterpret_cast<uint8_t*>(&x), 4, 0, 32, s.data(), 3);
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(CWaveBuffer::TakeClipFlag());
}

TEST(WaveBuffer, ClipsToThe24BitRangeAndRaisesTheFlagOnce)
{
    CWaveBuffer b(4096, 4096);
    // Clears what an earlier test may have left in the shared flag.
    CWaveBuffer::TakeClipFlag();
    EXPECT_EQ(b.ClipSample(8388607), 8388607);
    EXPECT_FALSE(CWaveBuffer::TakeClipFlag());
    EXPECT_EQ(b.ClipSample(9000000), 8388607);
    EXPECT_EQ(b.ClipSample(-9000000), -8388608);
    // Two samples were clipped, but the flag is a single state: the first take reports it and the
    // second finds it cleared.
    EXPECT_TRUE(CWaveBuffer::TakeClipFlag());
    EXPECT_FALSE(CWaveBuffer::TakeClipFlag());
    // With clipping off the value passes through unchanged and must not raise the flag either.
    b.EnableClipping(false);
    EXPECT_EQ(b.ClipSample(9000000), 9000000);
    EXPECT_FALSE(CWaveBuffer::TakeClipFlag());
}

TEST(WaveBuffer, LoadRawPlacesSamplesAndTheWritePointer)
{
    CWaveBuffer b(4096, 4096);
    UseFormat(b, 1, 2, 44100, 16);
    const std::vector<uint8_t> raw = Le({1, 2, 3, 4, 5, 6}, 2);
    // The last argument is a sample index from the block start, whereas the result counts bytes: 6
    // samples of 2 bytes are 12.
    EXPECT_EQ(b.LoadRaw(raw.data(), int(raw.size()), 10), 12);
    EXPECT_EQ(b.GetReadPointer(), b.GetBlockStart());
    EXPECT_EQ(b.GetWritePointer(), b.GetBlockStart() + 16);  // index 10 + 6 samples
    EXPECT_EQ(b.GetBlockStart()[10], 256);
    EXPECT_EQ(b.GetBlockStart()[15], 6 * 256);
}

TEST(WaveBuffer, LoadRawNeverRunsPastTheArray)
{
    CWaveBuffer b(16, 16);  // 16 x 36 slots, block at 128
    UseFormat(b, 1, 1, 8000, 8);
    const std::vector<uint8_t> raw(b.GetRawBufferBytes(), 200);
    // The array has 576 slots, so its last index is 575 and the room behind the block start is 575
    // - 128 = 447.
    const ptrdiff_t room = b.GetArrayLast() - b.GetBlockStart();
    const int loaded = b.LoadRaw(raw.data(), int(raw.size()), 4);
    // The source is larger than the room, so the load is cut to 447 - 4 - 8 = 435 bytes: the start
    // index and a margin of 8 slots are taken off. At 8-bit mono a byte is one sample.
    EXPECT_EQ(loaded, room - 4 - 8);
    EXPECT_LE(b.GetWritePointer(), b.GetArrayLast());
}

TEST(WaveBuffer, StoreRawConvertsFromTheBlockStartInAnyFormat)
{
    CWaveBuffer b(4, 4);
    UseFormat(b, 1, 2, 44100, 16);
    for (int i = 0; i < 8; ++i) b.GetBlockStart()[i] = (i + 1) * 256;
    std::vector<uint8_t> out(64, 0xEE);
    WAVEFORMATEX eight = b.GetWaveFormat();
    eight.wBitsPerSample = 8;
    b.StoreRaw(out.data(), 64, &eight);  // limited to 4 x block length = 16 bytes
    // A sample of 256 is far below one 8-bit step of 65536, so it becomes the 8-bit midpoint. Slot
    // 15 is not set by the loop and relies on a new buffer holding silence.
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(out[15], 128);
    EXPECT_EQ(out[16], 0xEE);
    std::vector<uint8_t> own(4);
    // A null format selects the buffer's own, here still 16-bit, because the 8-bit change was made
    // on a copy.
    b.StoreRawAt(own.data(), 4, 2, nullptr);  // byte 2 = sample 1
    EXPECT_EQ(own, Le({2, 3}, 2));
}

TEST(WaveBuffer, FlatAndTriangularDitherHaveTheirRangeAndMean)
{
    CWaveBuffer b(4096, 4096);
    constexpr int kCount = 200000;
    b.SetDither(kDitherFlat);
    double sum = 0;
    // These start values lie outside the possible noise, so the first sample replaces both.
    int lo = 1 << 30, hi = -(1 << 30);
    for (int i = 0; i < kCount; ++i) {
        // Dithering a zero sample returns the noise itself.
        const int d = b.DitherSample(0, 16);
        sum += d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 512);
    // The mean of 200000 uniform values over a range of 512 has a standard error of about 0.33, so
    // a tolerance of 3 leaves little chance of a random failure.
    EXPECT_NEAR(sum / kCount, 256.0, 3.0);

    b.SetDither(kDitherTriangular);
    double sq = 0;
    sum = 0;
    lo = 1 << 30, hi = -(1 << 30);
    for (int i = 0; i < kCount; ++i) {
        const int d = b.DitherSample(0, 16);
        sum += d;
        sq += double(d) * d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_GE(lo, -512);
    EXPECT_LE(hi, 512);
    EXPECT_NEAR(sum / kCount, 0.0, 3.0);
    // Difference of two uniform values: variance 2 x 512^2 / 12.
    EXPECT_NEAR(sq / kCount, 2.0 * 512 * 512 / 12, 2.0 * 512 * 512 / 12 * 0.03);
}

TEST(WaveBuffer, DitherAmplitudeFollowsTheOutputWidth)
{
    struct Case {
        int bits, amplitude;
    };
    // The amplitude is two steps of the output width, 2^(25 - bits): a 16-bit step is 256 internal
    // units, which gives 512. From 26 bits on it falls to zero.
    const Case cases[] = {{8, 131072}, {16, 512}, {20, 32}, {24, 2}, {25, 1}, {26, 0}, {32, 0}};
    CWaveBuffer b(4096, 4096);
    b.SetDither(kDitherFlat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        int hi = 0;
        for (int i = 0; i < 20000; ++i) hi = std::max(hi, b.DitherSample(0, c.bits));
        EXPECT_LE(hi, c.amplitude);
        // The peak of 20000 draws must come near the limit. Integer division lowers the bound to 1
        // for amplitude 2 and to 0 for amplitude 1.
        EXPECT_GE(hi, c.amplitude * 9 / 10);
    }
}

TEST(WaveBuffer, ShapedDitherIsHighPassedNoiseOfTheDesignedFilter)
{
    struct Case {
        const char* name;
        int channels, rate;
        double cutoff;
    };
    // At 8 kHz mono the cutoff is 0.4 of the rate. At 44.1 kHz that rule would exceed 12000 Hz, so
    // the cap applies.
    const Case cases[] = {{"44.1 kHz stereo: capped", 2, 44100, 12000.0},
                          {"8 kHz mono", 1, 8000, 3200.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveBuffer b(4096, 4096);
        UseFormat(b, 1, c.channels, c.rate, 16);
        b.SetDither(kDitherShaped);
        // The same seed is set again before the model runs, so both sides draw identical numbers.
        // This holds as long as DitherSample draws once per sample.
        SeedRandom15(1234);
        std::vector<int> got;
        for (int i = 0; i < 5000; ++i) got.push_back(b.DitherSample(0, 16));

        double a0, a1, a2, b1, b2, w1 = 0, w2 = 0;
        // One filter runs over the interleaved samples, so its design rate is channels * rate,
        // 88200 for 44.1 kHz stereo.
        IirHighPass2(c.cutoff, double(c.channels) * c.rate, a0, a1, a2, b1, b2, 1);
        SeedRandom15(1234);
        double sum = 0, sumPairs = 0, sumDiffs = 0;
        for (int i = 0; i < 5000; ++i) {
            // The division is done on integers before the conversion to double. It gives whole
            // numbers from 0 to 1024 with a mean near 512, and doing it in floating point would
            // break the exact match.
            const double x = double(2 * Random15() * 512 / 32767);
            const double w = x - b1 * w1 - b2 * w2;
            const double y = a0 * w + a1 * w1 + a2 * w2;
            // The older state must be moved before the newer one is overwritten, or both delays
            // would hold the same value.
            w2 = w1;
            w1 = w;
            ASSERT_EQ(got[i], int(y)) << i;
            sum += got[i];
            // The two sums differ by four times the sum of neighbouring products, so larger
            // differences mean that neighbours tend to have opposite signs.
            if (i > 0) {
                sumPairs += std::pow(got[i] + got[i - 1], 2);
                sumDiffs += std::pow(got[i] - got[i - 1], 2);
            }
        }
        EXPECT_LT(std::fabs(sum / 5000), 20.0);  // the high-pass removes the mean of 512
        EXPECT_GT(sumDiffs, sumPairs);  // more energy above a quarter of the rate than below
    }
}

TEST(WaveBuffer, DitheredOutputPerWidth)
{
    CWaveBuffer b(4096, 4096);
    b.SetDither(kDitherShaped);
    std::vector<int32_t> s = {1000, -1000};
    std::vector<uint8_t> out(8);
    b.SamplesToRaw(out.data(), 8, 0, 32, s.data(), 1);
    EXPECT_EQ(out, Le({256000, -256000}, 4));  // 32-bit output is never dithered

    b.SetDither(kDitherFlat);
    // The amplitude at 24 bits is 2, so each value may move from 100 to at most 102. A thousand
    // samples make it practically certain that one moves.
    std::vector<int32_t> s24(1000, 100);
    std::vector<uint8_t> raw(3000);
    b.SamplesToRaw(raw.data(), 3000, 0, 24, s24.data(), 1);
    std::vector<int32_t> back(1000);
    RawToSamples(raw.data(), 3000, 24, back.data(), 1);
    EXPECT_EQ(back, s24);  // the dithered 24-bit value replaced the sample
    bool moved = false;
    for (int v : s24) {
        EXPECT_GE(v, 100);
        EXPECT_LE(v, 102);
        moved |= v != 100;
    }
    EXPECT_TRUE(moved);
}

TEST(WaveBuffer, ScanPeaksPerChannelOnThe24BitScale)
{
    CWaveBuffer b(4096, 4096);
    UseFormat(b, 1, 2, 44100, 16);
    const std::vector<uint8_t> stereo = Le({-32768, 100, 5, -200}, 2);
    int left = -1, right = -1;
    b.ScanPeaks(stereo.data(), int(stereo.size()), left, right);
    // The magnitude of -32768 * 256 is one more than the largest positive sample, so the peak must
    // not be clipped to 8388607.
    EXPECT_EQ(left, 8388608);
    EXPECT_EQ(right, 200 * 256);

    UseFormat(b, 3, 1, 44100, 32);
    const std::vector<uint8_t> mono = FloatBytes({0.25f, -0.5f});
    b.ScanPeaks(mono.data(), int(mono.size()), left, right);
    // The float peak is truncated to 4194303, while RawToSamples rounds the same magnitude to
    // 4194304.
    EXPECT_EQ(left, int(0.5 * 8388607));
    // The stereo scan left 51200 here, so a mono scan has to reset the right peak.
    EXPECT_EQ(right, 0);

    UseFormat(b, 1, 1, 44100, 8);
    const std::vector<uint8_t> eight = {0, 255};
    b.ScanPeaks(eight.data(), 2, left, right);
    EXPECT_EQ(left, 8388608);
}

TEST(WaveBuffer, ReverseFramesKeepsSamplesInsideAFrame)
{
    CWaveBuffer b(4096, 4096);
    UseFormat(b, 1, 2, 44100, 16);
    std::vector<uint8_t> s16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Frames of 4 bytes swap ends and the middle one stays. The 24-bit case below has 6-byte
    // frames, so its 12 bytes are just two.
    b.ReverseFrames(s16.data(), 12);
    EXPECT_EQ(s16, (std::vector<uint8_t>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
    UseFormat(b, 1, 2, 44100, 24);
    std::vector<uint8_t> s24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    b.ReverseFrames(s24.data(), 12);
    EXPECT_EQ(s24, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(WaveBuffer, AlignToBlockRoundsDown)
{
    CWaveBuffer b(4096, 4096);
    UseFormat(b, 1, 2, 44100, 24);
    uint32_t start = 1001, end = 5003;
    b.AlignToBlock(start, &end);
    // A 24-bit stereo frame is 6 bytes: 1001 / 6 is 166, giving 996, and 5003 / 6 is 833, giving
    // 4998.
    EXPECT_EQ(start, 996u);
    EXPECT_EQ(end, 4998u);
    b.AlignToBlock(start, nullptr);
    EXPECT_EQ(start, 996u);
}

TEST(WaveBuffer, ClearHistoryAndBlock)
{
    CWaveBuffer b(8, 8);
    std::fill(b.GetArrayStart(), b.GetArrayLast() + 1, 9);
    // Clears the 3 samples directly before the block, the newest part of the history. The fourth
    // one back and the block itself keep their 9.
    b.ClearHistory(3);
    EXPECT_EQ(b.GetBlockStart()[-4], 9);
    EXPECT_EQ(b.GetBlockStart()[-3], 0);
    EXPECT_EQ(b.GetBlockStart()[0], 9);
    // Clearing the block also clears the history from the array start, and stops exactly at the
    // block end.
    b.ClearBlock();
    EXPECT_EQ(b.GetArrayStart()[0], 0);
    EXPECT_EQ(b.GetBlockEnd()[-1], 0);
    EXPECT_EQ(b.GetBlockEnd()[0], 9);
}
