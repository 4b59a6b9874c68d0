// tests/filters/basic/MedianFilterTest.cpp — the median and rank-order filter: a two-sample window
// gives the input back, clicks are removed wherever they fall (also on a block boundary), the
// weighting picks the named rank, difference of a constant is zero, presets in their stored order,
// extreme parameters.
#include "filters/basic/MedianFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

COvFilter::FilterParams MedianParams(int length, int weighting, int difference = 0)
{
    return {0, length, weighting, 0, 0, difference, 0, 0, 0, 0, 0};
}

TEST(MedianFilter, TwoSampleWindowGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        CMedianFilter filter;
        filter.SetParams(MedianParams(2, 0));
        const TestAudio in = MakeTestAudio(
            std::vector<std::vector<double>>(size_t(channels), SeededNoise(9001, 0.5, 4)));
        FilterRunOptions options;
        options.blockLength = 999 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 0);
    }
}

TEST(MedianFilter, RemovesClicksWhereverTheyFall)
{
    // A slow tone with one-sample clicks, one of them on the first sample of the second block.
    // (At the very ends of the range the window is filled with copies of the end sample, so a
    // click there stays.)
    auto x = SumOfTones({{50, 0.3}}, 12000);
    const int block = 4096;
    const std::vector<int> clicks{1000, block, block - 1, 9000, 11990};
    for (int at : clicks) x[size_t(at)] = 0.9;
    const TestAudio in = MakeTestAudio({x});
    CMedianFilter filter;
    filter.SetParams(MedianParams(5, 0));
    FilterRunOptions options;
    options.blockLength = block;
    const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.output.samples.size(), in.samples.size());
    const auto clean = MakeTestAudio({SumOfTones({{50, 0.3}}, 12000)}).Channel(0);
    const auto y = run.output.Channel(0);
    for (int at : clicks)
        EXPECT_NEAR(y[size_t(at)], clean[size_t(at)], 100.0) << at;  // one step of the slope
}

TEST(MedianFilter, WeightingPicksTheNamedRank)
{
    // A ramp down: the window of the sample and the nine before holds x[i] .. x[i-9], so the
    // smallest (weighting 100) is the current sample and the largest (weighting -100 picks index
    // 0 after o = -h) is the oldest.
    std::vector<double> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5 - double(i) / 10000.0;
    const TestAudio in = MakeTestAudio({ramp});
    struct Case {
        int weighting;
        int back;  // which earlier sample comes out
    };
    for (const Case& c : {Case{100, 0}, Case{-100, 9}, Case{40, 2}}) {
        SCOPED_TRACE(c.weighting);
        CMedianFilter filter;
        filter.SetParams(MedianParams(10, c.weighting));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        const auto y = run.output.Channel(0);
        const auto xs = in.Channel(0);
        for (size_t i = 20; i < xs.size(); ++i) ASSERT_EQ(y[i], xs[i - size_t(c.back)]) << i;
    }
}

TEST(MedianFilter, DifferenceOfAConstantIsZero)
{
    CMedianFilter filter;
    filter.SetParams(MedianParams(7, 0, 1));
    const TestAudio in = MakeTestAudio({std::vector<double>(5000, 0.25)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, std::vector<int32_t>(in.samples.size(), 0));
}

TEST(MedianFilter, PresetsAreStoredInTheirOrder)
{
    CMedianFilter saved;
    saved.SetParams({3, 9, -40, 0, 0, 1, 0, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Rank"), 1);
    EXPECT_EQ(saved.ReadParm("Rank", "Set").section(',', 0, 3), "9,-40,3,1");
}

TEST(MedianFilter, PresetWithoutTheDifferenceFlagLoadsWithItOff)
{
    CMedianFilter writer;
    ASSERT_EQ(writer.SavePresetInts("Older", std::array<int32_t, 11>{7, 0, 2}.data(), 11), 1);
    CMedianFilter loaded;
    loaded.SetParams({0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    ASSERT_EQ(loaded.LoadPreset("Older"), 0);
    EXPECT_EQ(loaded.GetParams(), (COvFilter::FilterParams{2, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
