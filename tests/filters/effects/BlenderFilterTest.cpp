// tests/filters/effects/BlenderFilterTest.cpp — the channel blender: the blend matrix with its
// polarity switches, the mono band of the crossover, mono input untouched, extreme parameters.
#include "filters/effects/BlenderFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

COvFilter::FilterParams BlendParams(int left, int right, int invertLeft = 0, int invertRight = 0)
{
    // Slots 0 and 1 hold the blends, slots 4 and 5 the polarity switches. The rest stay 0; the
    // crossover tests fill theirs in by name afterwards.
    return {left, right, 0, 0, invertLeft, invertRight, 0, 0, 0, 0, 0};
}

TestAudio TwoNoises()
{
    // The two seeds differ so that the channels do too; with equal channels a swap or a mono sum
    // would look like the identity.
    return MakeTestAudio({SeededNoise(7001, 0.4, 21), SeededNoise(7001, 0.4, 22)});
}

struct MatrixCase {
    const char* name;
    COvFilter::FilterParams params;
    // A blend of b takes b/200 from the other channel and the rest from its own. For
    // BlendParams(50, 150), left is 0.75 L + 0.25 R, and right is 0.75 L + 0.25 R as well, because
    // 150/200 of it comes from the left. Inverting an input turns the sign of its terms.
    double ll, lr, rl, rr;  // left = ll L + lr R, right = rl L + rr R
};
// clang-format off
const MatrixCase kMatrixCases[] = {
    {"all zero is the identity",  BlendParams(0, 0),         1,    0,    0,    1},
    {"half blend is the mono sum", BlendParams(100, 100),    0.5,  0.5,  0.5,  0.5},
    {"full blend swaps channels", BlendParams(200, 200),     0,    1,    1,    0},
    {"quarter blend",             BlendParams(50, 150),      0.75, 0.25, 0.75, 0.25},
    {"inverted left input",       BlendParams(0, 0, 1, 0),  -1,    0,    0,    1},
    {"both inverted, mono sum",   BlendParams(100, 100, 1, 1), -0.5, -0.5, -0.5, -0.5},
};
// clang-format on

TEST(BlenderFilter, MixesEachOutputByTheMatrix)
{
    const TestAudio in = TwoNoises();
    const auto L = in.Channel(0), R = in.Channel(1);
    for (const MatrixCase& c : kMatrixCases) {
        SCOPED_TRACE(c.name);
        CBlenderFilter filter;
        filter.SetParams(c.params);
        FilterRunOptions options;
        // The length counts samples of both channels, so a block is 777 frames. The 7001 frames
        // make nine full blocks and a last one of 8, which covers a short final block.
        options.blockLength = 2 * 777;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        const auto l = run.output.Channel(0), r = run.output.Channel(1);
        for (size_t i = 0; i < L.size(); ++i) {
            // The output is whole samples while the expected mix may fall between two: 3 and 4 at
            // half each give 3.5. A tolerance of one sample accepts either neighbour.
            ASSERT_NEAR(l[i], c.ll * L[i] + c.lr * R[i], 1.0) << i;
            ASSERT_NEAR(r[i], c.rl * L[i] + c.rr * R[i], 1.0) << i;
        }
    }
}

TEST(BlenderFilter, IdentitySettingsGiveTheInputBackExactly)
{
    // SetParams is not called, so this checks that a fresh filter is the identity, and to the
    // exact sample rather than within one.
    CBlenderFilter filter;
    const TestAudio in = TwoNoises();
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    ExpectSameAudio(in, run.output, 0);
}

TEST(BlenderFilter, MonoInputPassesUnchanged)
{
    CBlenderFilter filter;
    // On stereo these settings would mix and invert the channels, so an unchanged result shows
    // that mono skips the matrix altogether.
    filter.SetParams(BlendParams(100, 150, 1, 1));
    const TestAudio in = MakeTestAudio({SeededNoise(5000, 0.5, 3)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    ExpectSameAudio(in, run.output, 0);
}

TEST(BlenderFilter, CrossoverMakesOneBandMonoAndKeepsTheOther)
{
    // Left carries a bass and a treble tone, right is silent; the blend itself is the identity.
    const int frames = 30000;
    const TestAudio in = MakeTestAudio(
        {SumOfTones({{60, 0.3}, {6000, 0.3}}, frames), std::vector<double>(frames, 0.0)}, 24);
    struct Case {
        const char* name;
        int monoBelow;
        double monoHz, keptHz;
    };
    // The tones lie a factor of ten below and above the 600 Hz crossover, far enough from it that
    // each belongs clearly to one band.
    for (const Case& c : {Case{"bass mono", 1, 60, 6000}, Case{"treble mono", 0, 6000, 60}}) {
        SCOPED_TRACE(c.name);
        CBlenderFilter filter;
        COvFilter::FilterParams p = BlendParams(0, 0);
        p[CBlenderFilter::kCrossover] = 1;
        p[CBlenderFilter::kCrossoverHz] = 600;
        p[CBlenderFilter::kMonoBelow] = c.monoBelow;
        filter.SetParams(p);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        const auto l = run.output.Channel(0), r = run.output.Channel(1);
        const double fs = in.FullScale(), rate = in.rate;
        std::vector<double> ln(l.size()), rn(r.size());
        // Samples are scaled to full scale 1.0 so that the measured levels compare directly with
        // the 0.3 the tones were made with.
        for (size_t i = 0; i < l.size(); ++i) ln[i] = l[i] / fs, rn[i] = r[i] / fs;
        const double toneDb = 20 * std::log10(0.3);  // peak level, as ToneLevelDb measures
        // The mono band: half of it in each channel; the kept band stays on the left only.
        EXPECT_NEAR(ToneLevelDb(ln, c.monoHz, rate, 5000), toneDb - 6.02, 0.5);
        // With the right input silent, the mono sum is half the left tone in both channels: 20
        // log10(0.5) is -6.02 dB, so about -10.46 becomes -16.48 dB.
        EXPECT_NEAR(ToneLevelDb(rn, c.monoHz, rate, 5000), toneDb - 6.02, 0.5);
        EXPECT_NEAR(ToneLevelDb(ln, c.keptHz, rate, 5000), toneDb, 0.5);
        // The kept band must not leak to the silent side: the right channel has to stay below
        // about -50.5 dB.
        EXPECT_LT(ToneLevelDb(rn, c.keptHz, rate, 5000), toneDb - 40);
    }
}

TEST(BlenderFilter, CrossoverAtOrAboveHalfTheRateIsHeldBelowIt)
{
    // With the band below the crossover mono, a crossover at the top makes everything mono.
    const int frames = 20000;
    const TestAudio in =
        MakeTestAudio({SumOfTones({{1000, 0.4}}, frames), std::vector<double>(frames, 0.0)});
    // The settings lie on 22050 Hz, just past it and far past it, so both the limit itself and
    // values beyond it are held.
    for (int setting : {22050, 22051, 30000}) {
        SCOPED_TRACE(setting);
        CBlenderFilter filter;
        COvFilter::FilterParams p = BlendParams(0, 0);
        p[CBlenderFilter::kCrossover] = 1;
        p[CBlenderFilter::kCrossoverHz] = setting;
        p[CBlenderFilter::kMonoBelow] = 1;
        filter.SetParams(p);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_NEAR(ToneGainDb(in, run.output, 1000, 0, 2000), -6.02, 0.3);
        // The right output is measured against the left input, because the right input is silent
        // and gives no level to compare with. The 1000 Hz tone lies below the held crossover, so
        // it must reach both channels at half its size.
        EXPECT_NEAR(ToneLevelDb(run.output.Channel(1), 1000, in.rate, 2000) -
                        ToneLevelDb(in.Channel(0), 1000, in.rate, 2000),
                    -6.02, 0.3);
    }
}

}  // namespace
