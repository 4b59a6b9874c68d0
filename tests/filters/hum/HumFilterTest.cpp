// tests/filters/hum/HumFilterTest.cpp — the harmonic reject filter: identity without attenuation,
// the chosen harmonic set cut and the other set untouched, the fundamental notched, bins never
// mixed, extreme parameters.
#include "filters/hum/HumFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kHumFrames = 3 * 44100 + 23;
constexpr int kHumSettle = 16384;

COvFilter::FilterParams HumParams(int tenthsHz, int db, int maxHarmonic, int set, int residue = 0)
{
    return {tenthsHz, db, maxHarmonic, set, residue, 0, 0, 0, 0, 0, 0};
}

std::vector<double> Comb(double f0, int harmonics, int frames)
{
    std::vector<ToneSpec> tones;
    for (int h = 1; h <= harmonics; ++h) tones.push_back({f0 * h, 0.05});
    return SumOfTones(tones, frames);
}

TEST(HumFilter, NoAttenuationGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CHumFilter filter;
        filter.SetParams(HumParams(600, 0, 9, 0));
        const TestAudio in = MakeTestAudio(std::vector<std::vector<double>>(
            size_t(channels), Plus(Comb(60, 10, 30011), SeededNoise(30011, 0.2, 5))));
        FilterRunOptions options;
        options.blockLength = 3001 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

struct SetCase {
    const char* name;
    COvFilter::FilterParams params;
    std::vector<int> cut, kept;
};
// clang-format off
const SetCase kSetCases[] = {
    {"odd set up to the 9th, 40 dB", HumParams(600, 40, 9, 0), {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10, 11}},
    {"even set up to the 8th, 40 dB", HumParams(500, 40, 8, 1), {1, 2, 4, 6, 8}, {3, 5, 7, 9, 10}},
};
// clang-format on

TEST(HumFilter, CutsTheChosenHarmonicsAndSparesTheOthers)
{
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        const double f0 = c.params[0] / 10.0;
        CHumFilter filter;
        filter.SetParams(c.params);
        const TestAudio in = MakeTestAudio({Comb(f0, 11, kHumFrames)});
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int h : c.cut) {
            const double gain = ToneGainDb(in, run.output, f0 * h, 0, kHumSettle);
            EXPECT_LT(gain, -25.0) << "harmonic " << h;
        }
        for (int h : c.kept)
            EXPECT_NEAR(ToneGainDb(in, run.output, f0 * h, 0, kHumSettle), 0.0, 0.5)
                << "harmonic " << h;
    }
}

TEST(HumFilter, GainsFollowBinsAndStayInsideTheSpectrum)
{
    CHumFilter filter;
    // 60 Hz at 44.1 kHz: the 3rd harmonic falls in bin 33 (180 / 5.383)
    filter.SetParams(HumParams(600, 20, 3, 0));
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.1}}, 9000)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    const auto& g = filter.Gains();
    EXPECT_NEAR(g[33], 0.1, 1e-12);
    EXPECT_NEAR(g[32], 0.1, 1e-12);
    EXPECT_NEAR(g[34], 0.1, 1e-12);
    EXPECT_NEAR(g[31], 0.46, 1e-12);
    EXPECT_NEAR(g[35], 0.46, 1e-12);
    EXPECT_EQ(g[36], 1.0);
    EXPECT_EQ(g[55], 1.0);  // the 5th is above the maximum harmonic
}

TEST(HumFilter, ResidueIsTheInputMinusTheFilteredSignal)
{
    const TestAudio in =
        MakeTestAudio({Plus(Comb(60, 5, 40009), SumOfTones({{1000, 0.2}}, 40009))});
    CHumFilter plain, residue;
    plain.SetParams(HumParams(600, 40, 9, 0));
    residue.SetParams(HumParams(600, 40, 9, 0, 1));
    const auto a = RunFilterOnAudio(plain, in, TestFolder());
    const auto b = RunFilterOnAudio(residue, in, TestFolder());
    ASSERT_EQ(b.output.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_NEAR(a.output.samples[i] + b.output.samples[i], in.samples[i], 1) << i;
}

}  // namespace
