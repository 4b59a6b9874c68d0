// tests/filters/noise/AverageFFTTest.cpp — the averaged spectrum: whole frames only, a lone partial
// frame padded, mono copied to both sides, whole-number results in 24-bit sample units.
#include "filters/noise/AverageFFT.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kBins = 256;

TestAudio ToneOf(int channels, int frames, double amplitude)
{
    std::vector<std::vector<double>> data(size_t(channels),
                                          std::vector<double>(size_t(frames), 0.0));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            data[size_t(c)][size_t(i)] =
                amplitude * (c + 1) * std::sin(2 * std::numbers::pi * 32 * i / (2.0 * kBins));
    return MakeTestAudio(data, 24);
}

struct Spectrum {
    int result = -1, count = 0;
    std::vector<double> left, right;
};

Spectrum Average(const TestAudio& in)
{
    CAverageFFT average;
    auto p = average.GetParams();
    p[0] = kBins;
    average.SetParams(p);
    Spectrum s;
    s.result = RunFilterOnAudio(average, in, TestFolder()).result;
    s.left.assign(2 * kBins, -1.0);
    s.right.assign(2 * kBins, -1.0);
    s.count = average.GetSpectrum(s.left.data(), s.right.data());
    return s;
}

TEST(AverageFFT, ToneLandsInItsBinWithTheWindowGain)
{
    const Spectrum s = Average(ToneOf(2, 10 * 2 * kBins, 0.25));
    ASSERT_EQ(s.result, 0);
    ASSERT_EQ(s.count, 2 * kBins);
    // amplitude A of a bin-centred tone: |X| / N = A x (window mean) / 2.
    const double expectedLeft = 0.25 * 8388607 * 0.543478261 / 2;
    EXPECT_NEAR(s.left[32], expectedLeft, expectedLeft * 0.01);
    EXPECT_NEAR(s.right[32], 2 * expectedLeft, expectedLeft * 0.02);
    EXPECT_LT(s.left[100], expectedLeft * 1e-3);
    for (int k = kBins; k < 2 * kBins; ++k) EXPECT_EQ(s.left[size_t(k)], 0.0);
    for (double v : s.left) EXPECT_EQ(v, std::floor(v));
}

TEST(AverageFFT, TwoAndAHalfFramesAverageTheTwoWholeOnes)
{
    const int n = 2 * kBins;
    TestAudio in = ToneOf(1, n * 2 + n / 2, 0.25);
    // The half frame at the end is loud: it must not count.
    for (int i = 2 * n; i < in.Frames(); ++i) in.samples[size_t(i)] = 8000000;
    const Spectrum whole = Average(ToneOf(1, 2 * n, 0.25));
    const Spectrum withTail = Average(in);
    EXPECT_EQ(withTail.left, whole.left);
}

TEST(AverageFFT, ShortSelectionStillGivesASpectrumAndMonoCopiesLeft)
{
    const Spectrum s = Average(ToneOf(1, 100, 0.5));
    ASSERT_EQ(s.result, 0);
    EXPECT_EQ(s.left, s.right);
    EXPECT_GT(s.left[32] + s.left[31] + s.left[33], 0.0);
}

}  // namespace
