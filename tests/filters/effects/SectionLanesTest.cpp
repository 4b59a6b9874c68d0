// tests/filters/effects/SectionLanesTest.cpp — second-order sections run a block at a time (lanes,
// groups of sections per pass) against the same sections run sample by sample: the results and the
// states carried into the next block must be the same to the last bit, for every number of sections
// (whole groups and the rest), stereo and mono, and for the equalisers' peaking cascade.
#include "filters/effects/EqFilter.h"
#include "filters/effects/EqSections.h"
#include "filters/effects/SectionLanes.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 44100;

// Peaking sections of differing centres, widths and gains, the same for both channels.
std::vector<FixedIirSection<2>> Sections(int count)
{
    std::vector<FixedIirSection<2>> sections(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        DesignPeaking(sections[std::size_t(k)], 40.0 * (k + 1) * (k + 1), kRate, 0.3 + 0.1 * k,
                      k % 2 == 0 ? 3.5 : 0.25, 1.2);
    return sections;
}

// Two channels of noise (the right one quieter), n frames.
std::vector<std::vector<double>> Input(std::size_t n)
{
    return {SeededNoise(int(n), 0.8, 11), SeededNoise(int(n), 0.3, 12)};
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SectionLanes, BlocksMatchSampleBySampleForEveryCount)
{
    // Blocks shorter and longer than the delay of a pass over several sections: the states
    // carry over from each to the next.
    const std::size_t frames = 1500;
    const std::vector<std::size_t> bounds = {0, 1, 3, 8, 21, 701, frames};
    const auto in = Input(frames);
    for (int count = 1; count <= 16; ++count) {
        SCOPED_TRACE(count);
        const auto design = Sections(count);
        std::vector<double> weights(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) weights[std::size_t(k)] = 0.9 - 0.3 * k;

        // The straightforward forms: per channel, per sample, section after section.
        std::vector<std::vector<double>> wantSum(2), wantCascade(2);
        for (int c = 0; c < 2; ++c) {
            auto p = design, s = design;
            for (std::size_t i = 0; i < frames; ++i) {
                double sum = in[std::size_t(c)][i];
                for (int k = 0; k < count; ++k)
                    sum += weights[std::size_t(k)] * p[std::size_t(k)].Run(in[std::size_t(c)][i]);
                wantSum[std::size_t(c)].push_back(sum);
                double v = in[std::size_t(c)][i];
                for (int k = 0; k < count; ++k) v = s[std::size_t(k)].Run(v);
                wantCascade[std::size_t(c)].push_back(v);
            }
        }

        // Stereo lanes in blocks.
        std::vector<LaneSection<StereoLanes>> par, cas;
        std::vector<StereoLanes> w;
        for (int k = 0; k < count; ++k) {
            par.push_back(LoadLanes(design[std::size_t(k)], design[std::size_t(k)]));
            w.push_back(StereoLanes{weights[std::size_t(k)], weights[std::size_t(k)]});
        }
        cas = par;
        std::vector<StereoLanes> x(frames), sum(frames), chain(frames);
        for (std::size_t i = 0; i < frames; ++i) x[i] = StereoLanes{in[0][i], in[1][i]};
        sum = x;
        chain = x;
        auto narrow = cas;
        auto narrowChain = x;
        for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
            const std::size_t from = bounds[b], to = bounds[b + 1];
            AddSections(par.data(), w.data(), count, x.data() + from, sum.data() + from, to - from);
            CascadeSections(cas.data(), count, chain.data() + from, to - from);
            // The two-lane form, which processors without 256-bit registers run.
            CascadeSections<StereoLanes>(narrow.data(), count, narrowChain.data() + from,
                                         to - from);
        }
        CascadeSections(cas.data(), count, chain.data(), 0);  // an empty block changes nothing
        // Mono lanes (the left channel) in one block.
        std::vector<LaneSection<double>> mono;
        for (int k = 0; k < count; ++k) mono.push_back(LoadLanes(design[std::size_t(k)]));
        std::vector<double> monoChain = in[0];
        CascadeSections(mono.data(), count, monoChain.data(), frames);

        for (std::size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_TRUE(SameBits(sum[i][c], wantSum[std::size_t(c)][i])) << i << " ch " << c;
                ASSERT_TRUE(SameBits(chain[i][c], wantCascade[std::size_t(c)][i])) << i;
                ASSERT_TRUE(SameBits(narrowChain[i][c], wantCascade[std::size_t(c)][i])) << i;
            }
            ASSERT_TRUE(SameBits(monoChain[i], wantCascade[0][i])) << i;
        }
        // The states written back are the ones the straightforward form ends with, for every
        // section and both channels.
        std::vector<std::vector<FixedIirSection<2>>> want(2, design);
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < frames; ++i) {
                double v = in[std::size_t(c)][i];
                for (int k = 0; k < count; ++k) v = want[std::size_t(c)][std::size_t(k)].Run(v);
            }
        for (int k = 0; k < count; ++k) {
            FixedIirSection<2> left = design[std::size_t(k)], right = design[std::size_t(k)];
            StoreLanes(cas[std::size_t(k)], left, right);
            for (const auto& [got, expected] :
                 {std::pair{&left, &want[0][std::size_t(k)]}, {&right, &want[1][std::size_t(k)]}})
                EXPECT_TRUE(SameBits(got->w[1], expected->w[1]) &&
                            SameBits(got->w[2], expected->w[2]))
                    << "section " << k;
        }
    }
}

TEST(SectionLanes, PeakingCascadeBlocksMatchItsSampleBySampleRun)
{
    const std::size_t frames = 2000;
    const auto in = Input(frames);
    PeakingCascade blocks(30), samples(30);
    for (PeakingCascade* cascade : {&blocks, &samples}) {
        cascade->SetActiveBands(27);
        for (int b = 0; b < 27; ++b)
            cascade->Design(b, 25.0 * std::pow(1.26, b), kRate, 0.33, b % 3 == 0 ? 2.0 : 0.6, 1.12);
    }
    std::vector<StereoLanes> x(frames);
    for (std::size_t i = 0; i < frames; ++i) x[i] = StereoLanes{in[0][i], in[1][i]};
    blocks.RunStereo(x.data(), 999);
    blocks.RunStereo(x.data() + 999, frames - 999);
    std::vector<double> mono = in[1];
    PeakingCascade monoBlocks = blocks;  // right after the stereo run: channel 0 continues
    monoBlocks.RunMono(mono.data(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_TRUE(SameBits(x[i][0], samples.Run(in[0][i], 0))) << i;
        ASSERT_TRUE(SameBits(x[i][1], samples.Run(in[1][i], 1))) << i;
    }
    for (std::size_t i = 0; i < frames; ++i)
        ASSERT_TRUE(SameBits(mono[i], samples.Run(in[1][i], 0))) << i;
}

// A band at 0 dB (or designed flat because it reaches past the top) passes its input and is
// skipped: the cascade must give what running every band gives, to within one step of the
// 24-bit scale, in blocks and sample by sample.
TEST(SectionLanes, PeakingCascadeSkippingFlatBandsStaysWithinOneStep)
{
    constexpr int kBands = 30;
    constexpr double kFullScale = 8388607.0;
    const std::size_t frames = 20000;
    auto in = Input(frames);
    for (auto& channel : in)
        for (double& v : channel) v *= kFullScale;
    PeakingCascade blocks(kBands), samples(kBands);
    std::vector<std::array<FixedIirSection<2>, 2>> every(kBands);
    for (int b = 0; b < kBands; ++b) {
        const double fc = 25.0 * std::pow(1.26, b), gain = b % 3 == 1 ? 1.0 : b % 2 ? 2.0 : 0.5;
        const double edge = b == kBands - 1 ? 1.5 : 1.12;  // the top band reaches past 0.49 rate
        for (PeakingCascade* cascade : {&blocks, &samples})
            cascade->Design(b, fc, kRate, 0.33, gain, edge);
        for (FixedIirSection<2>& section : every[std::size_t(b)])
            DesignPeaking(section, fc, kRate, 0.33, gain, edge);
    }
    blocks.SetActiveBands(kBands);
    samples.SetActiveBands(kBands);
    std::vector<StereoLanes> x(frames);
    for (std::size_t i = 0; i < frames; ++i) x[i] = StereoLanes{in[0][i], in[1][i]};
    blocks.RunStereo(x.data(), 4321);
    blocks.RunStereo(x.data() + 4321, frames - 4321);
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < 2; ++c) {
            double want = in[c][i];
            for (auto& band : every) want = band[c].Run(want);
            ASSERT_NEAR(x[i][c], want, 1.0) << "block run, channel " << c << ", frame " << i;
            ASSERT_NEAR(samples.Run(in[c][i], int(c)), want, 1.0) << "channel " << c << ", " << i;
        }
    }
}

// The stereo equaliser runs its channels side by side; the mono run goes sample by sample.
// Each channel of a stereo run must be what a mono run of that channel gives.
TEST(SectionLanes, StereoEqualiserMatchesMonoRunsOfEachChannel)
{
    COvFilter::FilterParams params{10, 80, 35, 50, 0, 100, 65, 20, 90, 45, 55};
    const auto in = Input(9000);
    std::vector<std::vector<double>> mono(2);
    for (int c = 0; c < 2; ++c) {
        CEqFilter filter;
        filter.SetParams(params);
        const auto run =
            RunFilterOnAudio(filter, MakeTestAudio({in[std::size_t(c)]}, 24), TestFolder());
        ASSERT_EQ(run.result, 0);
        mono[std::size_t(c)] = run.output.Channel(0);
    }
    CEqFilter filter;
    filter.SetParams(params);
    FilterRunOptions options;
    options.blockLength = 1001 * 2;
    const auto run = RunFilterOnAudio(filter, MakeTestAudio(in, 24), TestFolder(), options);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.output.channels, 2);
    EXPECT_EQ(run.output.Channel(0), mono[0]);
    EXPECT_EQ(run.output.Channel(1), mono[1]);
}

}  // namespace
