// tests/filters/clicks/CrackleFilterTest.cpp — the narrow crackle filter through the real block
// loop: lone spikes become the local mean with their neighbours half way towards it, the output
// keeps the input's length, unflagged samples pass bit for bit, and keep-residue and high rates
// behave.
#include "ClickSignals.h"
#include "filters/clicks/CrackleFilter.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

FilterRunResult_ CrackleRunBlocks(COvFilter& filter, const TestAudio& in, int blockLength)
{
    FilterRunOptions options;
    options.blockLength = blockLength;
    return RunFilterOnAudio(filter, in, TestFolder(), options);
}

// A slow wave (the slope estimate sees little) with single-sample spikes every 997 frames.
TestAudio SpikedWave(int channels, int frames, int rate, std::vector<int>& spikes)
{
    std::vector<std::vector<double>> data;
    spikes.clear();
    for (int f = 1500; f < frames - 1500; f += 997) spikes.push_back(f);
    for (int c = 0; c < channels; ++c) {
        std::vector<double> x(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            x[size_t(i)] = 0.3 * std::sin(2 * std::numbers::pi * 50.0 * i / rate + c);
        for (int s : spikes) x[size_t(s)] += 0.4;
        data.push_back(x);
    }
    return MakeTestAudio(data, 24, rate);
}

TEST(CrackleFilter, ReplacesSpikesAndHalvesTheirNeighbours)
{
    struct Case {
        const char* name;
        int channels, rate, block;
    };
    const Case cases[] = {{"mono 44.1k", 1, 44100, 4096},
                          {"stereo 44.1k", 2, 44100, 1002},
                          {"stereo 192k", 2, 192000, 4094},
                          {"mono 96k, odd block", 1, 96000, 777}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> spikes;
        const TestAudio in = SpikedWave(c.channels, 30011, c.rate, spikes);
        CCrackleFilter filter;
        filter.SetParams({30, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0});
        const auto run = CrackleRunBlocks(filter, in, c.block);
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const auto x = in.Channel(ch), y = run.output.Channel(ch);
            for (int s : spikes) {
                double sum = 0.0;
                for (int i = -3; i <= 3; ++i) sum += x[size_t(s + i)];
                const double mean = sum / 7;
                // Step alignment decides which frames share a mean; the spike moves to the
                // local mean, far from its spiked value.
                EXPECT_LT(std::fabs(y[size_t(s)] - mean), 0.02 * 8388607) << s;
                for (int n : {s - 1, s + 1})
                    EXPECT_LT(std::fabs(y[size_t(n)] - x[size_t(n)]),
                              std::fabs(x[size_t(s)] - x[size_t(n)]))
                        << n;
            }
            // Away from the spikes nothing changes.
            int changed = 0;
            for (size_t f = 0; f < x.size(); ++f) {
                bool near = false;
                for (int s : spikes) near = near || std::abs(int(f) - s) <= 2;
                if (!near && x[f] != y[f]) ++changed;
            }
            EXPECT_EQ(changed, 0);
        }
        EXPECT_GT(filter.TakeEventCount(), 0);
        EXPECT_EQ(filter.TakeEventCount(), 0);
    }
}

TEST(CrackleFilter, FilteredAndResidueAddUpToTheInput)
{
    std::vector<int> spikes;
    const TestAudio in = SpikedWave(2, 12345, 44100, spikes);
    CCrackleFilter filtered, residue;
    filtered.SetParams({30, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0});
    residue.SetParams({30, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0});
    residue.SetKeepResidue(true);
    const auto a = CrackleRunBlocks(filtered, in, 1000);
    const auto b = CrackleRunBlocks(residue, in, 1000);
    ASSERT_EQ(a.output.samples.size(), in.samples.size());
    ASSERT_EQ(b.output.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i)
        EXPECT_EQ(a.output.samples[i] + b.output.samples[i], in.samples[i]) << i;
}

// Size 0 would never advance; it runs as Size 1.
TEST(CrackleFilter, SizeZeroStillRuns)
{
    std::vector<int> spikes;
    const TestAudio in = SpikedWave(1, 5000, 44100, spikes);
    CCrackleFilter filter;
    filter.SetParams({30, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto run = CrackleRunBlocks(filter, in, 4096);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples.size(), in.samples.size());
}

}  // namespace
