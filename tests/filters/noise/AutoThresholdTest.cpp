// tests/filters/noise/AutoThresholdTest.cpp — the automatic modes' thresholds against a reference
// written from the method itself: frame powers by a direct DFT of Hamming-windowed frames on the
// filter's frame grid, a history of H frames, an update on every second frame, and each threshold a
// running average (0.9 old, 0.1 new) of its estimate. "Auto BinPowers CNF" estimates from the level
// at 20 kHz, scaled by the strength and divided by how much the bin varies. "Forensic AFDF" tracks
// each bin's noise floor: it starts from the run's first frame and takes in the bin's recent mean
// power only while that stays within twice the floor, so on steady noise it settles at the noise's
// own power and a steady tone that rises above the noise stays out of it.
#include "dsp/Windows.h"
#include "filters/noise/ContNoiseFilter.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using CNF = CContNoiseFilter;

constexpr int kThresholdRate = 44100;
constexpr int kThresholdBins = 64, kN = 2 * kThresholdBins, kHop = kThresholdBins;  // 50 % overlap
constexpr int kHistory = 8;  // 8 frames at 44.1 kHz
constexpr double kStartThreshold = 1.0e6;

using BinPowers = std::vector<double>;  // powers of bins 0 .. kThresholdBins-1

// Per-bin powers |X_k|^2 / N^2 of every frame of one channel, as the filter frames it: frame f
// holds the samples from f x hop - (N - hop) on (zeros before the start and after the end), and
// frames go on until every input sample has left the overlap.
std::vector<BinPowers> FramePowers(const std::vector<double>& x)
{
    std::vector<double> w(kN);
    WindowHamming(kN, w.data());
    const int length = int(x.size());
    const int frames = (length + kN - kHop + kHop - 1) / kHop;
    std::vector<BinPowers> powers;
    for (int f = 0; f < frames; ++f) {
        BinPowers p(kThresholdBins, 0.0);
        for (int k = 1; k < kThresholdBins; ++k) {
            std::complex<double> sum = 0.0;
            for (int j = 0; j < kN; ++j) {
                const int i = f * kHop - (kN - kHop) + j;
                if (i < 0 || i >= length) continue;
                sum += x[size_t(i)] * w[size_t(j)] *
                       std::polar(1.0, -2 * std::numbers::pi * j * k / kN);
            }
            p[size_t(k)] = std::norm(sum) / (double(kN) * kN);
        }
        powers.push_back(std::move(p));
    }
    return powers;
}

// The thresholds after every frame of the channels' powers, from the start value on.
BinPowers ReferenceThresholds(int mode, int attenuation,
                              const std::vector<std::vector<BinPowers>>& channels)
{
    const int channelCount = int(channels.size());
    const int refBin = std::min(int(kThresholdBins * 40000 / kThresholdRate), kThresholdBins - 2);
    const int bin20 = int(kThresholdBins * 40 / kThresholdRate),
              bin150 = int(kThresholdBins * 300 / kThresholdRate);
    BinPowers threshold(kThresholdBins, kStartThreshold);
    std::vector<BinPowers> history(kHistory, BinPowers(kThresholdBins, 0.0));
    std::vector<double> levels(kHistory, 0.0);
    int position = 0, countdown = 2;
    bool filled = false;
    for (size_t f = 0; f < channels[0].size(); ++f) {
        position = (position + 1) % kHistory;
        BinPowers& slot = history[size_t(position)];
        double level = 0.0;
        for (int k = 1; k < kThresholdBins; ++k) {
            double sum = 0.0;
            for (const auto& channel : channels) sum += channel[f][size_t(k)];
            slot[size_t(k)] = sum / channelCount;
            level += channelCount == 2 ? slot[size_t(k)] : 2 * slot[size_t(k)];
        }
        const double reference = 2 * slot[size_t(refBin)];
        if (--countdown < 1) {
            countdown = 2;
            continue;
        }
        if (mode == CNF::kForensic) {
            const bool first = !filled;
            if (first) std::fill(history.begin(), history.end(), slot);
            filled = true;
            for (int k = 1; k < kThresholdBins - 1; ++k) {
                double mean = 0.0;
                for (const BinPowers& h : history) mean += h[size_t(k)] / kHistory;
                if (first)
                    threshold[size_t(k)] = mean;
                else if (mean <= 2 * threshold[size_t(k)])
                    threshold[size_t(k)] = 0.9 * threshold[size_t(k)] + 0.1 * mean;
            }
            continue;
        }
        level /= kThresholdBins;
        const double stored = (1.0 + std::accumulate(levels.begin(), levels.end(), 0.0)) / kHistory;
        if (std::abs(level - stored) / stored > 70)
            std::fill(threshold.begin(), threshold.end(), 0.0);
        levels[size_t(position)] = level;
        if (!filled) std::fill(history.begin(), history.end(), slot);
        filled = true;
        for (int k = 1; k < kThresholdBins - 1; ++k) {
            std::vector<double> p;
            for (const BinPowers& h : history) p.push_back(h[size_t(k)]);
            const double mean = std::accumulate(p.begin(), p.end(), 0.0) / kHistory;
            double var = 0.0;
            for (double v : p) var += (v - mean) * (v - mean) / kHistory;
            double c = mean > 0 ? std::sqrt(var) / mean : 1.0;
            if (k > bin20 && k < bin150) c += 0.25;
            c = std::max(c, 0.1);
            const double estimate = (attenuation / 100.0 + 0.4) * reference / (c + 0.001) + 1;
            threshold[size_t(k)] = 0.9 * threshold[size_t(k)] + 0.1 * estimate;
        }
    }
    return threshold;
}

// Steady hiss throughout, a tone from the middle on and a louder stretch near the end, so that
// the thresholds rise, settle and (Auto BinPowers) restart from zero on a jump in level.
std::vector<std::vector<double>> Input(int channels, int frames)
{
    std::vector<std::vector<double>> data;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> x = Noise<double>(frames, 5u + unsigned(c));
        for (int i = 0; i < frames; ++i) {
            x[size_t(i)] *= i > frames * 3 / 4 ? 0.2 : 0.01;
            if (i > frames / 2)
                x[size_t(i)] += 0.3 * std::sin(2 * std::numbers::pi * 3000.0 * i / kThresholdRate);
        }
        data.push_back(std::move(x));
    }
    return data;
}

struct ThresholdCase {
    const char* name;
    int mode, channels, attenuation;
    int artifacts = 0;  // Forensic keeps magnitudes then, averaged as powers
};
// clang-format off
const ThresholdCase kCases[] = {
    {"forensic mono",             CNF::kForensic,     1,  50},
    {"forensic stereo",           CNF::kForensic,     2,  50},
    {"auto spectrum mono",        CNF::kAutoSpectrum, 1,  50},
    {"auto spectrum stereo, 100", CNF::kAutoSpectrum, 2, 100},
    {"auto spectrum mono, 0",     CNF::kAutoSpectrum, 1,   0},
    {"forensic, artifacts",       CNF::kForensic,     2,  50, 1},
};
// clang-format on

TEST(ContNoiseAutoThresholds, FollowTheRunningAverageOfTheirEstimates)
{
    constexpr int kFrames = 400 * kHop;
    for (const ThresholdCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TestAudio in = MakeTestAudio(Input(c.channels, kFrames), 24, kThresholdRate);
        std::vector<std::vector<BinPowers>> powers;
        for (int ch = 0; ch < c.channels; ++ch) powers.push_back(FramePowers(in.Channel(ch)));
        CNF filter;
        filter.SetParams(
            {20, 200, c.attenuation, kThresholdBins, 50, 11, c.mode, c.artifacts, 0, 0, 0});
        const std::vector<double> start(kThresholdBins, kStartThreshold);
        ASSERT_TRUE(filter.SetNoisePrint(start.data(), start.data(), kThresholdBins, false));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        const BinPowers expected = ReferenceThresholds(c.mode, c.attenuation, powers);
        for (int k = 1; k < kThresholdBins - 1; ++k) {
            const double t = filter.ThresholdsLeft()[size_t(k)];
            EXPECT_NEAR(c.artifacts ? t * t : t, expected[size_t(k)],
                        1e-9 * expected[size_t(k)] + 1e-9)
                << "bin " << k;
            EXPECT_EQ(filter.ThresholdsRight()[size_t(k)], filter.ThresholdsLeft()[size_t(k)])
                << "bin " << k;
        }
    }
}

// On steady noise the Forensic thresholds settle at the noise's mean power in each bin, within
// the spread of a running average over a few frames, and a held tone that starts later (near
// bins 8 and 9) leaves them there.
TEST(ContNoiseAutoThresholds, ForensicSettlesAtTheNoisePowerUnderAHeldTone)
{
    constexpr int kFrames = 300 * kHop;
    std::vector<double> x = Noise<double>(kFrames, 9u);
    for (int i = 0; i < kFrames; ++i)
        x[size_t(i)] =
            0.01 * x[size_t(i)] +
            (i > kFrames / 3 ? 0.3 * std::sin(2 * std::numbers::pi * 3000.0 * i / kThresholdRate)
                             : 0.0);
    const TestAudio in = MakeTestAudio({x}, 24, kThresholdRate);
    const std::vector<BinPowers> powers = FramePowers(in.Channel(0));
    CNF filter;
    filter.SetParams({20, 200, 50, kThresholdBins, 50, 11, CNF::kForensic, 0, 0, 0, 0});
    const std::vector<double> start(kThresholdBins, kStartThreshold);
    ASSERT_TRUE(filter.SetNoisePrint(start.data(), start.data(), kThresholdBins, false));
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    // The noise's mean power per bin over the noise-only third, and the thresholds at the end.
    const int noiseFrames = kFrames / 3 / kHop - 2;
    double noise = 0.0, settled = 0.0;
    for (int f = 2; f < noiseFrames; ++f)
        for (int k = 2; k < kThresholdBins - 2; ++k) noise += powers[size_t(f)][size_t(k)];
    noise /= double(noiseFrames - 2) * (kThresholdBins - 4);
    for (int k = 2; k < kThresholdBins - 2; ++k) settled += filter.ThresholdsLeft()[size_t(k)];
    settled /= kThresholdBins - 4;
    EXPECT_NEAR(10 * std::log10(settled / noise), 0.0, 1.5);
    for (int k : {8, 9}) EXPECT_LT(filter.ThresholdsLeft()[size_t(k)], 4 * noise) << "bin " << k;
}

}  // namespace
