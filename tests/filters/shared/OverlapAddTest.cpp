// tests/filters/shared/OverlapAddTest.cpp — the overlap-add engine: unit gains give the input back
// for every hop and window, aligned and of the same length; a bin gain touches that bin only
// (FFTPACK pairs 2k-1, 2k); runs of whole samples give what pushing them one by one gives.
#include "dsp/Windows.h"
#include "filters/shared/OverlapAdd.h"
#include "tests/filters/support/FilterSignals.h"

#include <gtest/gtest.h>

#include <random>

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

// Every completed frame's inputs and outputs, channel after channel.
using FrameOutputs = std::vector<std::vector<double>>;

void TakeFrame(const COverlapAdd& frames, int channels, FrameOutputs& taken)
{
    for (int c = 0; c < channels; ++c) {
        std::vector<double> in(frames.ReadyInputs(c), frames.ReadyInputs(c) + frames.ReadyCount());
        std::vector<double> out(frames.ReadyOutputs(c),
                                frames.ReadyOutputs(c) + frames.ReadyCount());
        for (int i = 0; i < frames.ReadyCount(); ++i) {
            EXPECT_EQ(in[size_t(i)], frames.ReadyInput(c, i));
            EXPECT_EQ(out[size_t(i)], frames.ReadyOutput(c, i));
        }
        taken.push_back(std::move(in));
        taken.push_back(std::move(out));
    }
}

TEST(OverlapAdd, RunsOfWholeSamplesGiveWhatPushingThemOneByOneGives)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> level(-8388608, 8388607);
    constexpr int kFrames = 3000;
    const std::vector<int> pieces{1, 0, 2, 255, 256, 7, 1000, 511, 968};  // frames, 3000 in all
    for (int channels : {1, 2}) {
        for (int stride : {channels, channels + 1}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, stride " << stride);
            std::vector<int32_t> x(size_t(kFrames) * size_t(stride));
            for (int32_t& v : x) v = level(random);
            std::vector<double> w(512);
            WindowHamming(512, w.data());
            const auto shape = [](double* const* spectra, int n) {
                for (int k = 0; k < n; k += 3) spectra[0][k] *= 0.25;
            };
            COverlapAdd runs, single;
            ASSERT_TRUE(runs.Init(512, 300, channels, channels, w));
            ASSERT_TRUE(single.Init(512, 300, channels, channels, w));
            runs.SetShaper(shape);
            single.SetShaper(shape);
            FrameOutputs fromRuns, fromSingle;
            const int32_t* p = x.data();
            for (int piece : pieces) {
                std::ptrdiff_t left = piece;
                while (left > 0) {
                    bool completed = false;
                    const std::ptrdiff_t taken = runs.PushRun(p, left, stride, completed);
                    ASSERT_GT(taken, 0);
                    p += taken * stride;
                    left -= taken;
                    if (completed) TakeFrame(runs, channels, fromRuns);
                }
            }
            ASSERT_EQ(p, x.data() + x.size());
            for (int i = 0; i < kFrames; ++i) {
                double s[2] = {};
                for (int c = 0; c < channels; ++c) s[c] = x[size_t(i * stride + c)];
                if (single.Push(s)) TakeFrame(single, channels, fromSingle);
            }
            while (runs.Flush()) TakeFrame(runs, channels, fromRuns);
            while (single.Flush()) TakeFrame(single, channels, fromSingle);
            EXPECT_EQ(fromRuns, fromSingle);
        }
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
    bool completed = true;
    const int32_t sample = 1;
    EXPECT_EQ(frames.PushRun(&sample, 1, 1, completed), 0);
    EXPECT_FALSE(completed);
}

}  // namespace
