// tests/filters/support/FilterSignals.h — generated inputs and common checks for filter tests:
// sums of sines, seeded noise, whole-file runs in mono and stereo, and the "gives the input
// back" check every filter family asserts for its identity settings.
#pragma once
#include "FilterHarness.h"
#include "filters/framework/OvFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

struct ToneSpec {
    double hz;
    double amplitude;  // of full scale 1.0
};

// frames values of a sum of sines (each starting at phase 0) at rate.
inline std::vector<double> SumOfTones(const std::vector<ToneSpec>& tones, int frames,
                                      double rate = 44100.0)
{
    std::vector<double> x(size_t(frames), 0.0);
    for (const ToneSpec& t : tones)
        for (int i = 0; i < frames; ++i)
            x[size_t(i)] += t.amplitude * std::sin(2 * std::numbers::pi * t.hz * i / rate);
    return x;
}

// frames values of uniform noise in [-amplitude, amplitude), the same for the same seed.
inline std::vector<double> SeededNoise(int frames, double amplitude, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    std::vector<double> x(size_t(frames), 0.0);
    for (double& v : x) v = dist(gen);
    return x;
}

inline std::vector<double> Plus(std::vector<double> a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

// Asserts that a run wrote exactly the input's length and every sample within tolerance LSB.
inline void ExpectSameAudio(const TestAudio& in, const TestAudio& out, int toleranceLsb = 1)
{
    ASSERT_EQ(out.channels, in.channels);
    ASSERT_EQ(out.samples.size(), in.samples.size());
    int worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < in.samples.size(); ++i) {
        const int d = std::abs(out.samples[i] - in.samples[i]);
        if (d > worst) {
            worst = d;
            where = i;
        }
    }
    EXPECT_LE(worst, toleranceLsb) << "at interleaved sample " << where;
}

// The level change of one tone from input to output in dB, over [from, to) of channel 0.
inline double ToneGainDb(const TestAudio& in, const TestAudio& out, double hz, int channel = 0,
                         int from = 0, int to = -1)
{
    return ToneLevelDb(out.Channel(channel), hz, in.rate, from, to) -
           ToneLevelDb(in.Channel(channel), hz, in.rate, from, to);
}

// Every parameter set to each of a few extreme values in turn, run through the block loop with
// block lengths that divide nothing, in mono and stereo: the run must end normally and write as
// many samples as it read. make() returns a fresh filter; AddressSanitizer does the rest.
template <typename MakeFilter>
void ExpectExtremeParamsRunCleanly(MakeFilter make, const QString& folder, int frames = 9001)
{
    const int extremes[] = {0, -1, 1, -2147483647 - 1, 2147483647, 1 << 20, 95};
    const int blockLengths[] = {1001, 334};
    for (int channels : {1, 2}) {
        std::vector<std::vector<double>> data(size_t(channels), SeededNoise(frames, 0.3, 7));
        const TestAudio in = MakeTestAudio(data);
        for (int value : extremes) {
            for (int block : blockLengths) {
                SCOPED_TRACE(testing::Message() << "channels " << channels << " value " << value
                                                << " block " << block);
                auto filter = make();
                COvFilter::FilterParams params;
                params.fill(value);
                filter->SetParams(params);
                FilterRunOptions options;
                options.blockLength = block * channels;
                const auto run = RunFilterOnAudio(*filter, in, folder, options);
                EXPECT_EQ(run.result, 0);
                EXPECT_EQ(run.output.samples.size(), in.samples.size());
            }
        }
    }
}
