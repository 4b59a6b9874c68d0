// tests/platform/FirTest.cpp — one-sample FIR (direct and with its own state) and the LMS adaptive
// FIR.
#include "platform/dsp/DspStatus.h"
#include "platform/dsp/FirOne.h"
#include "platform/dsp/FirState.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// y[n] = sum of taps[j] x[n-j], the input silent before it starts.
template <typename T>
std::vector<double> Convolve(const std::vector<T>& x, const std::vector<T>& taps)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (std::size_t j = 0; j < taps.size() && j <= n; ++j)
            y[n] += double(taps[j]) * double(x[n - j]);
    return y;
}

const int kTapCounts[] = {1, 2, 7, 32};

template <typename T>
void CheckDirectFir(double tolerance)
{
    const auto x = Noise<T>(300, 1);
    for (int count : kTapCounts) {
        SCOPED_TRACE("taps = " + std::to_string(count));
        const auto taps = Noise<T>(count, 100 + count);
        const auto want = Convolve(x, taps);
        std::vector<T> history(2 * count, T(0));
        int index = 0;
        for (std::size_t n = 0; n < x.size(); ++n) {
            T y = 0;
            ASSERT_EQ(FirOneDirect(x[n], &y, taps.data(), count, history.data(), &index), kDspOk);
            ASSERT_NEAR(y, want[n], tolerance) << "sample " << n;
            ASSERT_EQ(index, static_cast<int>((n + 1) % count));
        }
    }
}

TEST(FirOneDirect, MatchesDirectConvolution)
{
    CheckDirectFir<double>(1e-12);
    CheckDirectFir<float>(1e-5);
}

TEST(FirOneDirect, RejectsBadArgumentsWithoutWriting)
{
    const double taps[3] = {1, 2, 3};
    double history[6] = {};
    double out = 42.0;
    struct Case {
        const char* name;
        int count, index;
        bool nullHistory;
        int status;
    };
    const Case cases[] = {
        {"no taps", 0, 0, false, kDspBadSize},
        {"index past count", 3, 3, false, kDspBadSize},
        {"negative index", 3, -1, false, kDspBadSize},
        {"null history", 3, 0, true, kDspNullPointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int index = c.index;
        EXPECT_EQ(FirOneDirect(1.0, &out, taps, c.count, c.nullHistory ? nullptr : history, &index),
                  c.status);
        EXPECT_EQ(out, 42.0);
        EXPECT_EQ(index, c.index);
    }
    for (double h : history) EXPECT_EQ(h, 0.0);
}

TEST(FirState, EachChannelKeepsItsOwnHistory)
{
    const auto left = Noise<double>(257, 2);
    const auto right = Noise<double>(257, 3);
    for (int count : kTapCounts) {
        SCOPED_TRACE("taps = " + std::to_string(count));
        const auto taps = Noise<double>(count, 200 + count);
        FirState channel[2];
        ASSERT_EQ(channel[0].Init(taps.data(), count), kDspOk);
        ASSERT_EQ(channel[1].Init(taps.data(), count), kDspOk);
        const auto wantLeft = Convolve(left, taps);
        const auto wantRight = Convolve(right, taps);
        for (std::size_t n = 0; n < left.size(); ++n) {
            double yl = 0, yr = 0;
            ASSERT_EQ(channel[0].Process(left[n], &yl), kDspOk);
            ASSERT_EQ(channel[1].Process(right[n], &yr), kDspOk);
            ASSERT_NEAR(yl, wantLeft[n], 1e-12);
            ASSERT_NEAR(yr, wantRight[n], 1e-12);
        }
        // Reset goes back to silence: the filter restarts as if new.
        channel[0].Reset();
        for (std::size_t n = 0; n < right.size(); ++n) {
            double y = 0;
            ASSERT_EQ(channel[0].Process(right[n], &y), kDspOk);
            ASSERT_NEAR(y, wantRight[n], 1e-12);
        }
    }
}

TEST(FirState, NotReadyUntilSetUp)
{
    FirState fir;
    double y = 5.0;
    EXPECT_EQ(fir.Process(1.0, &y), kDspNotReady);
    EXPECT_EQ(fir.Status(), kDspNotReady);
    const double taps[2] = {0.5, 0.5};
    EXPECT_EQ(fir.Init(taps, 0), kDspBadSize);
    EXPECT_EQ(fir.Init(nullptr, 2), kDspNullPointer);
    EXPECT_EQ(fir.Process(1.0, &y), kDspNotReady);
    EXPECT_EQ(y, 5.0);
    FirState ready(taps, 2);
    EXPECT_EQ(ready.Status(), kDspOk);
    EXPECT_EQ(ready.Process(1.0, nullptr), kDspNullPointer);
}

// One step by hand: taps[0] meets the oldest sample and the update is 2 mu (ref - y) x.
TEST(LmsOneDirect, OneStepFollowsTheUpdateRule)
{
    double taps[3] = {0.5, -1.0, 2.0};
    double history[6] = {};
    int index = 0;
    double y = 0;
    ASSERT_EQ(LmsOneDirect(1.0, 0.0, &y, taps, 3, 0.0, history, &index), kDspOk);  // x = 1
    ASSERT_EQ(LmsOneDirect(2.0, 0.0, &y, taps, 3, 0.0, history, &index), kDspOk);  // x = 2
    EXPECT_DOUBLE_EQ(y, -1.0 * 1.0 + 2.0 * 2.0);  // window 0, 1, 2: oldest first
    ASSERT_EQ(LmsOneDirect(3.0, 10.0, &y, taps, 3, 0.25, history, &index), kDspOk);
    const double out = 0.5 * 1 - 1.0 * 2 + 2.0 * 3;  // window 1, 2, 3
    EXPECT_DOUBLE_EQ(y, out);
    const double step = 2 * 0.25 * (10.0 - out);
    EXPECT_DOUBLE_EQ(taps[0], 0.5 + step * 1);
    EXPECT_DOUBLE_EQ(taps[1], -1.0 + step * 2);
    EXPECT_DOUBLE_EQ(taps[2], 2.0 + step * 3);
    EXPECT_EQ(index, 0);
}

// LMS driven by white noise through a known FIR converges to that FIR, time-reversed.
template <typename T>
void CheckLmsIdentifies(double tolerance)
{
    const std::vector<T> unknown = {T(0.8), T(-0.4), T(0.25), T(0.1), T(-0.05), T(0.3)};
    const int count = static_cast<int>(unknown.size());
    const auto x = Noise<T>(6000, 9);
    const auto reference = Convolve(x, unknown);
    std::vector<T> taps(count, T(0)), history(2 * count, T(0));
    int index = 0;
    double lastError = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        T y = 0;
        ASSERT_EQ(LmsOneDirect(x[n], T(reference[n]), &y, taps.data(), count, T(0.02),
                               history.data(), &index),
                  kDspOk);
        lastError = reference[n] - y;
    }
    for (int k = 0; k < count; ++k)
        EXPECT_NEAR(taps[k], unknown[count - 1 - k], tolerance) << "tap " << k;
    EXPECT_NEAR(lastError, 0.0, tolerance);
}

TEST(LmsOneDirect, IdentifiesAKnownFir)
{
    CheckLmsIdentifies<double>(1e-6);
    CheckLmsIdentifies<float>(1e-4);
}

}  // namespace
