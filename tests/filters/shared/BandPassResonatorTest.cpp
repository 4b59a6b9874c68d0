// tests/filters/shared/BandPassResonatorTest.cpp — the resonator's block run against its
// sample-by-sample step, to the bit: several designs, mono and stereo (the two lanes), blocks of
// odd lengths and states carried between blocks, an input array that is also the output.
#include "filters/shared/BandPassResonator.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Runs two resonators with equal coefficients over the same random input, one through RunBlock in
// pieces and the other through Run a sample at a time, and compares the outputs exactly. Every mix
// of design, channel count and in-place mode starts with a fresh pair, so no state leaks between
// cases.
TEST(BandPassResonator, BlocksGiveTheStepBySampleResultsToTheBit)
{
    struct Design {
        double centre, width;
    };
    const Design designs[] = {{50.0, 0.1}, {60.0, 1.0}, {1000.0, 0.3}, {15000.0, 0.05}};
    std::mt19937 random(23);
    std::uniform_real_distribution<double> level(-8388608.0, 8388607.0);
    constexpr int kLength = 5000;
    std::vector<double> u[2];
    for (auto& channel : u) {
        channel.resize(kLength);
        for (double& v : channel) v = level(random);
    }
    // The lengths must add up to kLength, which the check on at confirms after the loop. The 0 is
    // an empty block in mid-stream, which must leave the carried state as it was.
    const std::vector<int> pieces{1, 2, 7, 0, 1024, 333, 3, 2000, 1630};
    for (const Design& d : designs) {
        for (int channels : {1, 2}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << d.centre << " Hz, " << d.width << " octaves, "
                                                << channels << " channels, in place " << inPlace);
                const ResonatorCoefficients c = DesignBandPassResonator(d.centre, d.width, 44100);
                BandPassResonator block, step;
                block.SetCoefficients(c);
                step.SetCoefficients(c);
                std::vector<double> out[2] = {std::vector<double>(kLength),
                                              std::vector<double>(kLength)};
                // In place, the input is copied into out and overwritten there, while u stays
                // intact for the reference run below.
                if (inPlace) {
                    out[0] = u[0];
                    out[1] = u[1];
                }
                int at = 0;
                for (int piece : pieces) {
                    const double* from[2] = {(inPlace ? out : u)[0].data() + at,
                                             (inPlace ? out : u)[1].data() + at};
                    double* to[2] = {out[0].data() + at, out[1].data() + at};
                    block.RunBlock(from, to, channels, piece);
                    at += piece;
                }
                ASSERT_EQ(at, kLength);
                // Run advances the channel's state, so it must be called once per sample and in
                // order.
                for (int i = 0; i < kLength; ++i)
                    for (int ch = 0; ch < channels; ++ch)
                        ASSERT_EQ(out[ch][size_t(i)], step.Run(u[ch][size_t(i)], ch))
                            << "sample " << i << ", channel " << ch;
            }
        }
    }
}

}  // namespace
