// tests/filters/effects/FileConversionFilterTest.cpp — the file conversion filter: every mode with
// gains, inversions, offsets and bypass against the conversion table sample for sample (the
// settings that change nothing, copied block by block, among them); the offset limit; presets in
// their own order.
#include "filters/effects/FileConversionFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the filter against a second, frame by frame statement of the same arithmetic. Each row of
// kCases picks a mono or stereo input, sets up a new filter and runs it in blocks, while Expected
// computes the output from the whole input at once; the two must agree in every sample. A change
// to the filter's arithmetic therefore needs the same change in Expected. Separate tests cover the
// offset limit, modes that produce nothing and the preset text.
struct ConversionCase {
    const char* name;
    // Gains are tenths of a dB and the offset is hundredths of a millisecond, negative to delay
    // the left channel and positive to delay the right.
    int mode, leftGain, rightGain, offset, invertA, invertB;
    bool bypass;
};
// clang-format off
const ConversionCase kCases[] = {
    {"mono to mono, gain and B inverted", 0, -60,   0,    0, 1, 1, false},
    {"mono to mono bypassed",            0, -60,   0,    0, 1, 1, true},
    {"mono to stereo, offsets right",    1,  35, -20,  300, 1, 0, false},
    {"mono to stereo, offsets left",     1,   0,   0, -150, 0, 1, false},
    {"mono to stereo bypassed",          1,  35, -20,  300, 1, 0, true},
    {"sum",                              2, -60, -60,    0, 0, 0, false},
    {"sum, right inverted by A",         2,   0,   0,   50, 1, 0, false},
    {"sum bypassed",                     2, -60, -60,    0, 0, 0, true},
    {"stereo unchanged",                 3,   0,   0,    0, 0, 0, false},
    {"stereo, offset under a frame",     3,   0,   0,    2, 0, 0, false},
    {"stereo at 0 dB, B inverted",       3,   0,   0,    0, 0, 1, false},
    {"stereo at 0 dB, right offset",     3,   0,   0,   20, 0, 0, false},
    {"mono to mono at 0 dB",             0,   0,   0,    0, 0, 0, false},
    {"mono to mono, right settings only",0,   0, -40,  100, 1, 0, false},
    {"stereo, gains, both inverted",     3,  60, -90, -500, 1, 1, false},
    {"stereo bypassed",                  3,  60, -90, -500, 1, 1, true},
    {"left only",                        4,  20,   0,  100, 0, 1, false},
    {"right only",                       5,   0, -30,  100, 1, 0, false},
    {"difference",                       6,   0,   0,    0, 0, 0, false},
    {"difference bypassed gives sum",    6,   0,   0,    0, 0, 0, true},
    {"sum and difference",               8, -30,  10,   40, 0, 1, false},
    {"sum and difference bypassed",      8, -30,  10,   40, 1, 0, true},
    {"reverse",                          9,   5,  -5, -200, 1, 0, false},
    {"stereo left only",                10,  15,   0,    0, 0, 0, false},
    {"stereo right only",               11,   0,  15,    0, 0, 1, false},
    {"stereo right only bypassed",      11,   0,  15,    0, 0, 1, true},
};
// clang-format on

bool FromMono(int mode)
{
    return mode == 0 || mode == 1;
}
bool ToStereo(int mode)
{
    // Modes 2, 4, 5 and 6 mix or pick down to one channel. Modes without output, such as 12, are
    // not asked about here.
    return mode == 1 || mode == 3 || mode >= 8;
}

// What the conversion table gives for frame k of the input (left and right, mono repeated).
std::vector<int32_t> Expected(const ConversionCase& c, const TestAudio& in, int rate)
{
    // Dividing by 200 is tenths of a dB over 20: 60 gives 10^0.3, about 2.0.
    const double gL = std::pow(10.0, c.leftGain / 200.0), gR = std::pow(10.0, c.rightGain / 200.0);
    const double sA = c.invertA ? -1 : 1, sB = c.invertB ? -1 : 1;
    // Whole frames, rounded down: at 44100 Hz an offset of 300 is 132.3, so 132 frames, and an
    // offset of 2 is 0.88, so none.
    const int steps = int(int64_t(rate) * std::abs(c.offset) / 100000);
    const int dL = c.offset < 0 ? steps : 0, dR = c.offset >= 0 ? steps : 0;
    const int ch = in.channels;
    // Frames before the start read as silence, which fills the head of a delayed channel. Mono
    // input gives its one sample for either channel.
    const auto at = [&](int frame, int channel) -> double {
        return frame < 0 ? 0.0 : in.samples[size_t(frame * ch + (ch == 2 ? channel : 0))];
    };
    // Rounds toward zero, so -2.7 becomes -2; floor would give -3 and break the exact comparison.
    const auto t = [](double v) { return int32_t(std::trunc(v)); };
    std::vector<int32_t> out;
    for (int k = 0; k < in.Frames(); ++k) {
        const double L = at(k, 0), R = at(k, 1), l = at(k - dL, 0), r = at(k - dR, 1);
        // The inversions are crossed here: B flips the left input and A the right. Modes 1 and 3
        // below pair them the other way.
        const double X = l * gL * sB, Y = r * gR * sA;
        if (c.bypass) {
            switch (c.mode) {
                case 0:
                    out.push_back(t(L));
                    break;
                case 1:
                    out.insert(out.end(), {t(L), t(L)});
                    break;
                case 2:
                case 6:
                    out.push_back(t(L + R));
                    break;
                case 3:
                    out.insert(out.end(), {t(L), t(R)});
                    break;
                default:
                    // Bypass drops the offset but, in these modes, keeps gains and signs, with
                    // each gain applied to the opposite channel. For the mode 8 row (-30, 10, A
                    // inverted) the left becomes -1.12 L and the right 0.71 R.
                    out.insert(out.end(), {t(L * gR * sA), t(R * gL * sB)});
                    break;
            }
            continue;
        }
        switch (c.mode) {
            case 0:
                // Uses the undelayed sample, left gain and B; right gain, A and offset have no
                // effect in this mode.
                out.push_back(t(L * gL * sB));
                break;
            case 1:
            case 3:
                out.insert(out.end(), {t(l * gL * sA), t(r * gR * sB)});
                break;
            case 2:
                // The sum is truncated once, after adding: 0.6 + 0.6 gives 1, whereas truncating
                // each part first would give 0.
                out.push_back(t(X + Y));
                break;
            case 4:
                out.push_back(t(X));
                break;
            case 5:
                out.push_back(t(Y));
                break;
            case 6:
                out.push_back(t(X - Y));
                break;
            case 8:
                out.insert(out.end(), {t(X + Y), t(X - Y)});
                break;
            case 9:
                // Gain, sign and delay stay with the source channel as it changes sides.
                out.insert(out.end(), {t(Y), t(X)});
                break;
            case 10:
                out.insert(out.end(), {t(X), t(X)});
                break;
            case 11:
                out.insert(out.end(), {t(Y), t(Y)});
                break;
        }
    }
    return out;
}

TEST(FileConversionFilter, EveryModeWritesTheConversionTableExactly)
{
    // Not a multiple of the block length, so the run ends on a short block: 1129 frames, in mono
    // and stereo alike.
    const int frames = 11001;
    // Expected does not model clipping. At 0.25, a 6 dB gain or the sum of two channels stays near
    // half of full scale.
    const TestAudio mono = MakeTestAudio({SeededNoise(frames, 0.25, 31)}, 24);
    const TestAudio stereo =
        MakeTestAudio({SeededNoise(frames, 0.25, 32), SeededNoise(frames, 0.25, 33)}, 24);
    for (const ConversionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TestAudio& in = FromMono(c.mode) ? mono : stereo;
        CFileConversionFilter filter;
        filter.SetParams(
            {c.leftGain, c.rightGain, c.offset, c.mode, c.invertA, c.invertB, 0, 0, 0, 0, 0});
        filter.SetBypass(c.bypass);
        FilterRunOptions options;
        options.channelMode = c.mode;
        options.blockLength = 2 * 1234;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.output.channels, ToStereo(c.mode) ? 2 : 1);
        const std::vector<int32_t> expected = Expected(c, in, in.rate);
        // Must stop here on a mismatch, as the loop indexes both vectors by the expected size.
        ASSERT_EQ(run.output.samples.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(run.output.samples[i], expected[i]) << "sample " << i;
    }
}

TEST(FileConversionFilter, AnOffsetAbove20MsIsHeldThereAndDelaysTheRight882Frames)
{
    const TestAudio in = MakeTestAudio({SeededNoise(5000, 0.3, 1), SeededNoise(5000, 0.3, 2)}, 24);
    CFileConversionFilter filter;
    // 2500 is 25 ms, which would be 1102 frames; held at 2000 it is 44100 * 2000 / 100000 = 882.
    filter.SetParams({0, 0, 2500, 3, 0, 0, 0, 0, 0, 0, 0});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(filter.GetParams()[CFileConversionFilter::kTimeOffset], 2000);
    const auto l = run.output.Channel(0), r = run.output.Channel(1);
    const auto L = in.Channel(0), R = in.Channel(1);
    // The output is not lengthened by the delay, so the last 882 right samples drop off the end.
    ASSERT_EQ(r.size(), R.size());
    for (size_t k = 0; k < r.size(); ++k) {
        ASSERT_EQ(l[k], L[k]) << k;
        ASSERT_EQ(r[k], k < 882 ? 0.0 : R[k - 882]) << k;
    }
}

TEST(FileConversionFilter, NothingModesWriteNoSamples)
{
    const TestAudio in = MakeTestAudio({SeededNoise(3000, 0.3, 4), SeededNoise(3000, 0.3, 5)});
    // A gap inside the mode range, the first value past its end and one far beyond.
    for (int mode : {7, 12, 99}) {
        SCOPED_TRACE(mode);
        CFileConversionFilter filter;
        filter.SetParams({0, 0, 0, mode, 0, 0, 0, 0, 0, 0, 0});
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_TRUE(run.output.samples.empty());
    }
}

TEST(FileConversionFilter, PresetsKeepTheirOwnOrderAndIgnoreTheThirdNumber)
{
    CFileConversionFilter saved;
    saved.SetParams({-55, 42, -1234, 9, 1, 0, 7, 7, 7, 7, 7});
    ASSERT_EQ(saved.SavePreset("Swap"), 1);
    // The preset text moves the offset behind the mode, puts 0 in third place and writes the five
    // spare parameters as 0, not 7.
    EXPECT_EQ(saved.ReadParm("Swap", "Set"), "-55,42,0,9,-1234,1,0,0,0,0,0");
    // If the loader took the third number as the offset, 777 would show up in place of -1234.
    ASSERT_TRUE(saved.WriteParm("Swap", "Set", "-55,42,777,9,-1234,1,0,0,0,0,0"));
    CFileConversionFilter loaded;
    // The spare fives must survive the load, although the preset holds zeros for them.
    loaded.SetParams({0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5});
    ASSERT_EQ(loaded.LoadPreset("Swap"), 0);
    const COvFilter::FilterParams expected{-55, 42, -1234, 9, 1, 0, 5, 5, 5, 5, 5};
    EXPECT_EQ(loaded.GetParams(), expected);
}

}  // namespace
