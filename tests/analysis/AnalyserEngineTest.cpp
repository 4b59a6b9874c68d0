// tests/analysis/AnalyserEngineTest.cpp — the analyser's engine on generated tones: levels of
// on-bin sines, THD over one channel, Slow decay and Averaging, the band filters per channel,
// the zoom transform against a direct DFT, and how blocks fill frames.
#include "analysis/AnalyserEngine.h"

#include "AnalysisFixtures.h"

#include "engine/SampleLimits.h"
#include "engine/ShellServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace {

// Feeds generated stereo blocks to CSpectrumEngine and compares its points with values worked out
// by hand or by a direct sum. Each test builds an EngineFixture, which resets the global scale and
// channel flags before it prepares the engine, then sets options on the engine and calls Feed.
// Where an option changes the layout of the points, as bands and zoom do, SetFrame is called again
// before feeding. Results are read only after Feed reports a finished frame, except in the band
// test, which checks the point count afterwards.
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

double Silence(int)
{
    return 0.0;
}

// The channel flags are globals that outlive a test, so they are cleared here. Allocate is checked
// with EXPECT because a fatal ASSERT cannot be used in a constructor.
struct EngineFixture {
    explicit EngineFixture(int n, int window, int mode = CSpectrumEngine::kFast)
    {
        g_nFullScale = kNarrowFullScale;
        g_bLeftOnly = g_bRightOnly = false;
        engine.m_nSampleRate = kRate;
        EXPECT_TRUE(engine.Allocate());
        engine.SetWindowType(window);
        engine.SetFrame(n, 1);
        engine.SetDisplayMode(mode);
    }
    bool Feed(const std::vector<int32_t>& s)
    {
        // Samples alternate left and right, so the frame count is half the vector's size. The
        // result is true when this block completes a frame.
        return engine.TakeBlock(s.data(), int(s.size() / 2), 2);
    }
    CSpectrumEngine engine;
};

double ThdOf(const QString& text)
{
    // From "THD=  0.5000%", mid(4) drops the label and chopped(1) the percent sign, leaving 0.5
    // after trimming.
    return text.mid(4).chopped(1).trimmed().toDouble();
}

}  // namespace

TEST(SpectrumEngine, OnBinFullScaleSineLevels)
{
    struct Case {
        const char* name;
        int window;
        double db;
    };
    // A full-scale on-bin sine sums to n/2 times its amplitude, and the Hann window halves that.
    // The scale puts the Hann reading at 0 dB, so the rectangular one lies a factor of 2 higher,
    // about 6.02 dB.
    const Case cases[] = {{"rectangular", CSpectrumEngine::kRectangular, 20 * std::log10(2.0)},
                          {"Hann", CSpectrumEngine::kHanning, 0.0}};
    const double fs = kNarrowFullScale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f(1024, c.window);
        // Exactly 100 cycles fit in 1024 samples, so the tone falls on bin 100, at about 4306.6
        // Hz, and does not leak from lying between bins.
        const int k = 100;
        ASSERT_TRUE(f.Feed(StereoBlock(1024, Sine(fs, k / 1024.0), Sine(fs, k / 1024.0))));
        ASSERT_EQ(f.engine.PointCount(), 512);
        EXPECT_NEAR(f.engine.PointDb(k), c.db, c.window == CSpectrumEngine::kHanning ? 0.05 : 0.01);
        EXPECT_NEAR(f.engine.PointFrequency(k), k * double(kRate) / 1024, 1e-9);
    }
}

TEST(SpectrumEngine, ThdOfATenPercentThirdHarmonicOverOneChannel)
{
    const double a = 0.5 * kNarrowFullScale;
    for (bool dual : {false, true}) {
        for (int n = 64; n <= 16384; n *= 2) {
            SCOPED_TRACE(testing::Message() << (dual ? "dual " : "single ") << n);
            EngineFixture f(n, CSpectrumEngine::kHanning);
            f.engine.m_bShowPeak = f.engine.m_bShowThd = true;
            f.engine.m_bDual = dual;
            // Scales with the frame so that the harmonic stays in range: for n = 64 the tone is
            // bin 4 and its third harmonic bin 12, below 32.
            const int k = n / 16;
            const auto signal = [&](int i) {
                return a * std::sin(2 * kPi * k * i / n) +
                       0.1 * a * std::sin(2 * kPi * 3 * k * i / n);
            };
            ASSERT_TRUE(f.Feed(StereoBlock(n, signal, signal)));
            EXPECT_EQ(f.engine.PeakIndex(), k);
            // The divisor is the total of both tones, not the fundamental alone: 0.01 / 1.01 gives
            // 9.95 percent instead of 10.
            EXPECT_NEAR(ThdOf(f.engine.ThdText()), 100 * std::sqrt(0.01 / 1.01), 0.02)
                << f.engine.ThdText().toStdString();
            EXPECT_EQ(f.engine.Curve2Count(), dual ? n / 2 : 0);
        }
    }
}

TEST(SpectrumEngine, ThdTextHasFourDecimalsUpToOnePercent)
{
    EngineFixture f(1024, CSpectrumEngine::kHanning);
    f.engine.m_bShowPeak = f.engine.m_bShowThd = true;
    const double a = 0.5 * kNarrowFullScale;
    const auto signal = [&](int i) {
        return a * std::sin(2 * kPi * 64 * i / 1024) +
               0.005 * a * std::sin(2 * kPi * 192 * i / 1024);
    };
    ASSERT_TRUE(f.Feed(StereoBlock(1024, signal, signal)));
    EXPECT_TRUE(f.engine.ThdText().startsWith("THD=  0.")) << f.engine.ThdText().toStdString();
    // Comparing the length fixes the number of decimals without tying the test to the last digit.
    EXPECT_EQ(f.engine.ThdText().length(), QString("THD=  0.5000%").length());
}

TEST(SpectrumEngine, SlowFallsByPoint915DbPerFrameAndAveragingIsTheMean)
{
    const int k = 50;
    const double fs = kNarrowFullScale;
    {
        EngineFixture f(1024, CSpectrumEngine::kHanning, CSpectrumEngine::kSlow);
        ASSERT_TRUE(f.Feed(StereoBlock(1024, Sine(fs, k / 1024.0), Sine(fs, k / 1024.0))));
        double last = f.engine.PointDb(k);
        for (int frame = 0; frame < 5; ++frame) {
            ASSERT_TRUE(f.Feed(StereoBlock(1024, Silence, Silence)));
            // Each silent frame multiplies the amplitude by 0.9, which is -0.915 dB.
            EXPECT_NEAR(f.engine.PointDb(k) - last, 20 * std::log10(0.9), 1e-9);
            last = f.engine.PointDb(k);
        }
    }
    EngineFixture f(1024, CSpectrumEngine::kHanning, CSpectrumEngine::kAveraging);
    const double amplitudes[] = {1.0, 0.5, 0.25};
    double sum = 0.0;
    for (int frame = 0; frame < 3; ++frame) {
        const double a = amplitudes[frame] * fs;
        ASSERT_TRUE(f.Feed(StereoBlock(1024, Sine(a, k / 1024.0), Sine(a, k / 1024.0))));
        // The mean is taken over amplitudes, not decibels, with a floor of 1e-6 added per frame.
        // After three frames it is 1.75 / 3, about -4.68 dB.
        sum += amplitudes[frame] + 1e-6;
        EXPECT_NEAR(f.engine.PointDb(k), 20 * std::log10(sum / (frame + 1)), 0.01);
    }
    // The counter starts at 1, so three frames leave it at 4 and clearing brings it back to 1.
    EXPECT_EQ(f.engine.AverageCount(), 4);
    f.engine.ClearAverages();
    EXPECT_EQ(f.engine.AverageCount(), 1);
}

TEST(SpectrumEngine, OctaveBandsTopAtTheirCentreAndChannelsKeepTheirOwnFilters)
{
    // Up to 4 kHz: nearer half the rate the band-pass design (bilinear, as the bands have always
    // been made) widens so far that an 8 kHz tone reads higher in the 16 kHz bar.
    for (int band = 0; band < 8; ++band) {
        const double centre = CSpectrumEngine::kOctaveCentres[size_t(band)];
        SCOPED_TRACE(centre);
        EngineFixture f(kRate / 20, CSpectrumEngine::kRectangular, CSpectrumEngine::kSlow);
        f.engine.m_bBands = true;
        f.engine.m_bDual = true;
        f.engine.DesignBands(kRate, false);
        f.engine.SetFrame(kRate / 20, 1);
        ASSERT_EQ(f.engine.DisplayPointCount(), 12);
        const auto tone = Sine(0.5 * kNarrowFullScale, centre / kRate);
        for (int frame = 0; frame < 10; ++frame) {
            // Carries the phase on across blocks of 2205 samples; restarting the tone in each
            // block could put a jump at the border, which would spread into other bands.
            const int offset = frame * kRate / 20;
            f.Feed(StereoBlock(
                kRate / 20, [&](int i) { return tone(i + offset); }, Silence));
        }
        ASSERT_EQ(f.engine.PointCount(), 12);
        int top = 0;
        // Points 1 to 10 are the bars, and points 0 and 11 are left out. top counts from 0, hence
        // the shift by one.
        for (int b = 1; b <= 10; ++b)
            if (f.engine.PointDb(b) > f.engine.PointDb(top + 1)) top = b - 1;
        EXPECT_EQ(top, band);
        // A bar's frequency is half an octave above its centre. The rounded 0.69315 must stay:
        // with the exact ln 2 a 1000 Hz centre would differ by about 0.002 Hz, far beyond 1e-9.
        EXPECT_NEAR(f.engine.PointFrequency(band + 1), centre * std::exp(0.69315 * 0.5), 1e-9);
        ASSERT_EQ(f.engine.Curve2Count(), 12);
        for (int b = 1; b <= 10; ++b)
            EXPECT_LT(f.engine.Curve2Db()[b], -200.0) << "right bar " << b;
    }
}

TEST(SpectrumEngine, ZoomAgreesWithADirectDft)
{
    const int n = 1024;
    EngineFixture f(n, CSpectrumEngine::kRectangular);
    f.engine.m_bZoom = true;
    f.engine.m_start = 900.0;
    f.engine.m_stop = 1100.0;
    f.engine.SetFrame(n, 1);
    const auto signal = [](int i) {
        return 3e6 * std::sin(2 * kPi * 1000.3 * i / kRate) +
               1e6 * std::sin(2 * kPi * 950.7 * i / kRate);
    };
    const std::vector<int32_t> block = StereoBlock(n, signal, signal);
    ASSERT_TRUE(f.Feed(block));
    ASSERT_EQ(f.engine.PointCount(), n);
    // Same scale as the engine's: a rectangular full-scale sine gives n/2, which becomes 2.
    const double scale = 1.0 / (n * double(kNarrowFullScale) * 0.25);
    int compared = 0;
    for (int bin = 0; bin < n; bin += 7) {
        // The 200 Hz span is divided into 1024 steps of about 0.195 Hz.
        const double freq = 900.0 + bin * 200.0 / n;
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += double(block[size_t(2 * i)]) * std::polar(1.0, -2 * kPi * freq * i / kRate);
        const double db = 20 * std::log10(std::abs(sum) * scale + 1e-64);
        EXPECT_NEAR(f.engine.PointFrequency(bin), freq, 1e-9);
        // Faint bins are skipped, and the count checked after the loop makes sure that more than
        // 100 of the 147 sampled bins were really compared.
        if (db < -60) continue;
        EXPECT_NEAR(f.engine.PointDb(bin), db, 0.05) << bin;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST(SpectrumEngine, BlocksFillFramesAndTheRestOfACompletingBlockIsDropped)
{
    EngineFixture f(1024, CSpectrumEngine::kHanning);
    const auto block = StereoBlock(4096, Sine(1e6, 0.01), Sine(1e6, 0.01));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.Feed(block)) << "one frame from each 4096 block";
    const auto small = StereoBlock(500, Sine(1e6, 0.01), Sine(1e6, 0.01));
    EXPECT_FALSE(f.Feed(small));
    EXPECT_EQ(f.engine.FrameFill(), 500);
    EXPECT_FALSE(f.Feed(small));
    // Fill goes 500, 1000, then 24 samples complete the frame and the other 476 are dropped, so it
    // returns to 0.
    EXPECT_TRUE(f.Feed(small));
    EXPECT_EQ(f.engine.FrameFill(), 0);

    f.engine.SetFrame(1024, 4);  // every fourth sample: 4096 frames fill one frame
    EXPECT_TRUE(f.Feed(block));
    f.engine.m_bHold = true;
    EXPECT_FALSE(f.Feed(block)) << "hold analyses nothing";
}

TEST(SpectrumEngine, LeftOnlyShowsTheLeftChannelAndHidesTheOverlay)
{
    EngineFixture f(1024, CSpectrumEngine::kHanning);
    f.engine.m_bDual = true;
    g_bLeftOnly = true;
    ASSERT_TRUE(f.Feed(StereoBlock(1024, Sine(kNarrowFullScale, 100 / 1024.0), Silence)));
    // Put back before the checks; if the ASSERT above ends the test early, the next fixture clears
    // the flag.
    g_bLeftOnly = false;
    EXPECT_NEAR(f.engine.PointDb(100), 0.0, 0.05);
    EXPECT_EQ(f.engine.Curve2Count(), 0);
}

TEST(SpectrumEngine, RangeFloors)
{
    // The floors do not fall or rise steadily: index 5 repeats the -20 of index 3, so the range
    // cannot be found back from its floor.
    const double floors[] = {-150, -100, -50, -20, -10, -20};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(CSpectrumEngine::GetRangeFloor(i), floors[i]) << i;
}
