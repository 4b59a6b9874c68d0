// tests/platform/MedianTest.cpp — running median against brute force, with edge replication.
#include "platform/dsp/DspStatus.h"
#include "platform/dsp/Median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the in-place running median against a slow reference that sorts every window. The
// reference repeats the first and last sample beyond the ends by clamping the index: with window
// 3, the first output for 9, 1, 2 is the median of 9, 9, 1, which is 9. Seeded samples make a
// failure repeatable, and a short worked example and the argument checks complete the set.
std::vector<std::int32_t> BruteMedian(const std::vector<std::int32_t>& x, int window)
{
    const int half = (window - 1) / 2;
    const int n = static_cast<int>(x.size());
    std::vector<std::int32_t> out(x.size());
    for (int i = 0; i < n; ++i) {
        std::vector<std::int32_t> w;
        for (int j = i - half; j <= i + half; ++j) w.push_back(x[std::clamp(j, 0, n - 1)]);
        std::sort(w.begin(), w.end());
        // The window holds 2 * half + 1 values, so index half is the exact middle after sorting.
        out[i] = w[half];
    }
    return out;
}

std::vector<std::int32_t> Samples(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> small(-5, 5);  // many equal values
    std::vector<std::int32_t> x(n);
    for (int i = 0; i < n; ++i) x[i] = i % 7 == 3 ? static_cast<std::int32_t>(gen()) : small(gen);
    // For n = 1 the index n - 2 would be negative. The two extreme values catch differences or
    // sums that overflow 32 bits.
    if (n > 2) {
        x[1] = std::numeric_limits<std::int32_t>::min();
        x[n - 2] = std::numeric_limits<std::int32_t>::max();
    }
    return x;
}

TEST(RunningMedian, MatchesBruteForceForOddAndEvenWindows)
{
    for (int n : {1, 2, 5, 13, 200}) {
        for (int window : {1, 2, 3, 4, 5, 8, 9, 31, 64}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", window = " + std::to_string(window));
            const auto x = Samples(n, 17 * n + window);
            // The median overwrites its input, so x keeps the samples for the reference.
            auto data = x;
            ASSERT_EQ(RunningMedian(data.data(), n, window), kDspOk);
            // An even window is reduced by one.
            EXPECT_EQ(data, BruteMedian(x, window % 2 ? window : window - 1));
        }
    }
}

TEST(RunningMedian, RemovesAnImpulseAndKeepsTheEnds)
{
    std::vector<std::int32_t> data = {9, 1, 2, 3, 1000, 5, 6, 7, -9};
    ASSERT_EQ(RunningMedian(data.data(), 9, 3), kDspOk);
    // The 1000 never reaches the output: its own window 3, 1000, 5 gives 5, and the next one,
    // 1000, 5, 6, gives 6.
    EXPECT_EQ(data, (std::vector<std::int32_t>{9, 2, 2, 3, 5, 6, 6, 6, -9}));
}

TEST(RunningMedian, RejectsBadArguments)
{
    std::int32_t data[3] = {3, 1, 2};
    EXPECT_EQ(RunningMedian(nullptr, 3, 3), kDspNullPointer);
    EXPECT_EQ(RunningMedian(data, 3, 0), kDspBadSize);
    EXPECT_EQ(RunningMedian(data, -1, 3), kDspBadSize);
    // No samples is a valid call, unlike a negative count.
    EXPECT_EQ(RunningMedian(data, 0, 3), kDspOk);
    EXPECT_EQ(data[0], 3);
}

}  // namespace
