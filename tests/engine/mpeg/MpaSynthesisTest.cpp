// tests/engine/mpeg/MpaSynthesisTest.cpp — tests of the synthesis filterbank against the standard's
// matrixing computed directly in double precision, of the reduced-rate filterbanks, of the PCM
// rounding and clipping, and of the 42 routine variants.
#include "engine/mpeg/MpaSynthesis.h"
#include "engine/mpeg/MpaTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace mpa;

namespace {

// The standard's synthesis: shift V by 64, matrix the 32 samples into V[0..63], build U from
// alternate halves of V, window with D and sum.
class DirectSynthesis {
public:
    // Takes the next slot of one channel. The array v carries over between calls, so slots must
    // come in stream order and each channel needs its own object.
    std::vector<double> Slot(const float* s)
    {
        // Runs downwards because source and target overlap; counting up would overwrite values
        // before they are moved.
        for (int i = 1023; i >= 64; --i) v[i] = v[i - 64];
        for (int i = 0; i < 64; ++i) {
            double sum = 0;
            for (int k = 0; k < 32; ++k) sum += std::cos((16 + i) * (2 * k + 1) * M_PI / 64) * s[k];
            v[i] = sum;
        }
        double u[512];
        // Each of the 8 blocks of 128 in V gives its first and last 32 values: for i = 1,
        // V[128..159] goes to U[64..95] and V[224..255] to U[96..127].
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                u[i * 64 + j] = v[i * 128 + j];
                u[i * 64 + 32 + j] = v[i * 128 + 96 + j];
            }
        std::vector<double> out(32, 0.0);
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 16; ++i)
                out[size_t(j)] += u[j + 32 * i] * SynthesisWindow(j + 32 * i);
        return out;
    }

private:
    double v[1024] = {};
};

}  // namespace

TEST(MpaSynthesis, MatchesTheDirectMatrixingInDoublePrecision)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-12000.0f, 12000.0f);
    DirectSynthesis direct;
    auto history = std::make_unique<MpaSynthHistory>();
    double worst = 0;
    // V remembers 1024 / 64 = 16 slots, so 64 slots exercise it well past its start from silence.
    // Both sides see the same input, and the difference is taken before any rounding to PCM.
    for (int slot = 0; slot < 64; ++slot) {
        float s[32];
        for (float& x : s) x = dist(rng);
        float pcm[32];
        SynthesiseSlot(*history, 32, s, pcm);
        const std::vector<double> ref = direct.Slot(s);
        for (int j = 0; j < 32; ++j) worst = std::max(worst, std::fabs(pcm[j] - ref[size_t(j)]));
    }
    EXPECT_LT(worst, 0.1) << "largest difference in 16-bit steps";
}

TEST(MpaSynthesis, ReducedRatesKeepTheGainOfALowBand)
{
    // A steady value in subband 0 comes out as a steady level at every rate.
    for (int n : {32, 16, 8}) {
        auto history = std::make_unique<MpaSynthHistory>();
        float s[32] = {};
        s[0] = 10000.0f;
        float pcm[32];
        // Each call overwrites pcm, so only the last slot is compared; after 40 slots the 16-slot
        // memory holds nothing but the steady input.
        for (int slot = 0; slot < 40; ++slot) SynthesiseSlot(*history, n, s, pcm);
        for (int j = 0; j < n; ++j) EXPECT_NEAR(pcm[j], pcm[0], std::fabs(pcm[0]) * 0.01) << n;
        auto full = std::make_unique<MpaSynthHistory>();
        float ref[32];
        for (int slot = 0; slot < 40; ++slot) SynthesiseSlot(*full, 32, s, ref);
        EXPECT_NEAR(pcm[0], ref[0], std::fabs(ref[0]) * 0.02) << n << " bands";
    }
}

TEST(MpaSynthesis, PcmRoundingAndClipping)
{
    struct Case {
        float sum;
        int16_t pcm16;
        uint8_t pcm8;
    };
    // The 8-bit value is the high byte of the rounded 16-bit one plus 128: 255.6 rounds to 256,
    // whose high byte 1 gives 0x81, and -0.9 rounds to -1, which gives 0x7F. Taking the high byte
    // before rounding would give 0x80 for 255.6.
    const Case cases[] = {
        {40000.7f, 32767, 0xFF}, {-40000.7f, -32768, 0x00}, {32767.4f, 32767, 0xFF},
        {1000.9f, 1001, 0x83},   {1000.4f, 1000, 0x83},     {-0.9f, -1, 0x7F},
        {-0.4f, 0, 0x80},        {0.0f, 0, 0x80},           {255.6f, 256, 0x81},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PcmSample16(c.sum), c.pcm16) << c.sum;
        EXPECT_EQ(PcmSample8(c.sum), c.pcm8) << c.sum;
    }
}

TEST(MpaSynthesis, SilenceInGivesSilenceOut)
{
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 0);
    std::vector<float> slotData(36 * 64, 0.0f);
    for (bool eight : {false, true}) {
        for (int handling = 0; handling < 5; ++handling) {
            // Filled with a value that is not silence, so an unwritten sample shows. The largest
            // output, two 16-bit channels, is 36 x 32 x 2 x 2 = 4608 bytes, and the 16 extra bytes
            // catch a write past it.
            std::vector<uint8_t> out(4608 + 16, 0x55);
            SelectSynthL12(eight, 0, handling)(*dec, slotData.data(), 36, out.data());
            const size_t bytes = size_t(36 * 32 * (handling == 1 ? 2 : 1) * (eight ? 1 : 2));
            // Unsigned 8-bit samples are centred on 0x80, so that is their silence.
            for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(out[i], eight ? 0x80 : 0x00) << handling;
            EXPECT_EQ(out[bytes], 0x55) << "writes no more than its slots";
        }
    }
}

TEST(MpaSynthesis, FortyTwoDistinctVariants)
{
    // A set keeps equal addresses once, so one routine selected for two combinations lowers the
    // count: 2 x 3 x 5 = 30 and 2 x 3 x 2 = 12.
    std::set<void*> l12, l3;
    for (bool eight : {false, true})
        for (int reduction = 0; reduction < 3; ++reduction) {
            for (int handling = 0; handling < 5; ++handling)
                l12.insert(reinterpret_cast<void*>(SelectSynthL12(eight, reduction, handling)));
            for (int channels = 1; channels <= 2; ++channels)
                l3.insert(reinterpret_cast<void*>(SelectSynthL3(eight, reduction, channels)));
        }
    EXPECT_EQ(l12.size(), 30u);
    EXPECT_EQ(l3.size(), 12u);
}

TEST(MpaSynthesis, Layer12ChannelHandlings)
{
    // Left and right carry different steady subband values; each handling's output equals the
    // single-channel synthesis of what it takes.
    std::vector<float> slotData(12 * 64, 0.0f);
    // A slot is 64 floats, the left channel's 32 subbands and then the right's.
    for (int s = 0; s < 12; ++s) {
        slotData[size_t(s * 64 + 1)] = 8000.0f;       // left, subband 1
        slotData[size_t(s * 64 + 32 + 1)] = 2000.0f;  // right, subband 1
    }
    // Each run gets a fresh decoder, because history left by an earlier run would leak into the
    // samples and break the exact comparisons below.
    auto single = [](float value) {
        std::vector<float> mono(12 * 64, 0.0f);
        for (int s = 0; s < 12; ++s) mono[size_t(s * 64 + 1)] = value;
        auto dec = std::make_unique<MpaDecoder>();
        mpa_decoder_reset(*dec, 0);
        std::vector<int16_t> out(384);
        SelectSynthL12(false, 0, 0)(*dec, mono.data(), 12, reinterpret_cast<uint8_t*>(out.data()));
        return out;
    };
    const std::vector<int16_t> left = single(8000.0f), right = single(2000.0f),
                               mix = single(5000.0f);
    // Handling 2 averages the channels, (8000 + 2000) / 2 = 5000. These numbers are not the
    // convert codes of the set-up, where mixing is 1.
    const struct {
        int handling;
        const std::vector<int16_t>* expected;
    } cases[] = {{2, &mix}, {3, &left}, {4, &right}};
    for (const auto& c : cases) {
        auto dec = std::make_unique<MpaDecoder>();
        mpa_decoder_reset(*dec, 0);
        std::vector<int16_t> out(384);
        SelectSynthL12(false, 0, c.handling)(*dec, slotData.data(), 12,
                                             reinterpret_cast<uint8_t*>(out.data()));
        EXPECT_EQ(out, *c.expected) << "handling " << c.handling;
    }
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 0);
    std::vector<int16_t> both(768);
    SelectSynthL12(false, 0, 1)(*dec, slotData.data(), 12, reinterpret_cast<uint8_t*>(both.data()));
    for (size_t i = 0; i < 384; ++i) {
        ASSERT_EQ(both[2 * i], left[i]);
        ASSERT_EQ(both[2 * i + 1], right[i]);
    }
}

TEST(MpaSynthesis, EqualiserActsOnSingleChannelStreamsOnly)
{
    auto run = [](int handling, bool equalise) {
        auto dec = std::make_unique<MpaDecoder>();
        // The flag of 1 provides the equaliser block that the next lines write to.
        mpa_decoder_reset(*dec, 1);
        dec->eq->enabled = equalise ? 1 : 0;
        dec->eq->gain[3] = 0.0f;
        std::vector<float> slotData(12 * 64, 0.0f);
        for (int s = 0; s < 12; ++s)
            slotData[size_t(s * 64 + 3)] = slotData[size_t(s * 64 + 35)] = 9000.0f;
        // Room for both channels; a single-channel run fills the first 384 values, and the zeros
        // after them cannot raise the peak.
        std::vector<int16_t> out(768);
        SelectSynthL12(false, 0, handling)(*dec, slotData.data(), 12,
                                           reinterpret_cast<uint8_t*>(out.data()));
        int peak = 0;
        for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
        return peak;
    };
    EXPECT_EQ(run(0, true), 0) << "a single-channel stream loses the band";
    EXPECT_GT(run(0, false), 1000);
    EXPECT_GT(run(1, true), 1000) << "a two-channel stream decoded as both channels does not";
}
