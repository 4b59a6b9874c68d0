// tests/filters/shared/OverlapAddTest.cpp — the overlap-add engine: unit gains give the input back
// for every hop and window, aligned and of the same length; a bin gain touches that bin only
// (FFTPACK pairs 2k-1, 2k).
#include "dsp/Windows.h"
#include "filters/shared/OverlapAdd.h"
#include "tests/filters/support/FilterSignals.h"

#include <gtest/gtest.h>

namespace {

std::vector<double> RunFrames(COverlapAdd& frames, const std::vector<double>& x)
{
    std::vector<double> y;
    const auto take = [&] {
        for (int i = 0; i < frames.ReadyCount(); ++i) y.push_back(frames.ReadyOutput(0, i));
    };
    for (double v : x)
        if (frames.Push(&v)) take();
    while (frames.Flush()) take();
    return y;
}

TEST(OverlapAdd, UnitGainsGiveTheInputBackForEveryHop)
{
    struct Case {
        const char* name;
        int n, hop;
        void (*window)(int, double*);
    };
    const Case cases[] = {{"Blackman 50 %", 512, 256, WindowBlackman},
                          {"Hamming 50 %", 512, 256, WindowHamming},
                          {"Hamming 75 %", 512, 384, WindowHamming},
                          {"Blackman 90 %", 1024, 921, WindowBlackman}};
    const auto x = SeededNoise(5003, 1000.0, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> w(static_cast<size_t>(c.n));
        c.window(c.n, w.data());
        COverlapAdd frames;
        ASSERT_TRUE(frames.Init(c.n, c.hop, 1, 1, w));
        const auto y = RunFrames(frames, x);
        ASSERT_EQ(y.size(), x.size());
        for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i], 1e-6) << i;
    }
}

TEST(OverlapAdd, BinGainsTouchOnlyTheirOwnBin)
{
    std::vector<double> spectrum(16);
    for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = double(i + 1);
    std::vector<double> gains(8, 1.0);
    gains[3] = 0.0;
    ApplyBinGains(spectrum.data(), 16, gains.data());
    for (size_t i = 0; i < spectrum.size(); ++i)
        EXPECT_EQ(spectrum[i], (i == 5 || i == 6) ? 0.0 : double(i + 1)) << i;
    EXPECT_EQ(BinMagnitude(spectrum.data(), 16, 0), 1.0);
    EXPECT_EQ(BinMagnitude(spectrum.data(), 16, 8), 16.0);  // the half-rate term
}

TEST(OverlapAdd, RefusesBadShapes)
{
    COverlapAdd frames;
    EXPECT_FALSE(frames.Init(3, 2, 1, 1, std::vector<double>(3, 1.0)));
    EXPECT_FALSE(frames.Init(8, 4, 1, 1, std::vector<double>(7, 1.0)));
    EXPECT_FALSE(frames.Init(8, 4, 1, 2, std::vector<double>(8, 1.0)));
    EXPECT_FALSE(frames.Push(std::vector<double>(1, 1.0).data()));
}

}  // namespace
