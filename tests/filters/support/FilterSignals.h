// tests/filters/support/FilterSignals.h — generated inputs and common checks for filter tests:
// sums of sines, seeded noise, a tone's level change, and the "gives the input back" check every
// filter family asserts for its identity settings.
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
