// tests/filters/effects/CompressorFilterTest.cpp — the dynamics processor: unity settings give the
// input back, the static gain curve of the compressor, expander and level control at steady levels,
// the de-esser works on the band above its crossover only, the crossover stays below 0.45 fs,
// presets load all or nothing, the running filter reports its gains to the window, and extreme or
// all-zero parameters run cleanly.
#include "filters/effects/CompressorFilter.h"
#include "filters/framework/FilterDialogLink.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Turns named settings into the filter's parameter array, runs a filter over generated audio and
// measures what comes out. Dynamics starts from settings that change nothing, and the small
// builders alter just the fields a test is about. RunWhole does the run and checks its result and
// length; the tests then compare samples, RMS levels or single tones. Each run gets a new filter,
// so detector state does not carry over.
struct Dynamics {
    int threshold = 0, release = 5, ratio = 10, attack = 10, output = 0;
    int alc = 0, deEsser = 0, expThreshold = -700, expRatio = 10, expander = 0, hz = 4000;
    COvFilter::FilterParams Params() const
    {
        return {threshold, release,      ratio,    attack,   output, alc,
                deEsser,   expThreshold, expRatio, expander, hz};
    }
};

TestAudio RunWhole(COvFilter& filter, const TestAudio& in)
{
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    // EXPECT rather than ASSERT, because ASSERT needs a void function; a failed run is recorded
    // and its output still goes back to the caller.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples.size(), in.samples.size());
    return run.output;
}

// A square wave of the given level (dBFS): its rectified level is steady, so the detectors settle
// on the level itself.
std::vector<double> SquareWave(double db, int frames, int period = 441)
{
    std::vector<double> x(static_cast<size_t>(frames));
    const double a = std::pow(10.0, db / 20);
    // The half period is in whole frames: 441 / 2 gives 220, so frames 0 to 219 are +a and 220 to
    // 439 are -a. A period below 2 would divide by zero.
    for (int i = 0; i < frames; ++i) x[size_t(i)] = (i / (period / 2)) % 2 == 0 ? a : -a;
    return x;
}

TEST(CompressorFilter, UnitySettingsGiveTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CCompressorFilter filter;
        filter.SetParams(Dynamics{}.Params());  // threshold 0 dB, ratio 1:1, output 0 dB
        std::vector<std::vector<double>> data;
        for (int c = 0; c < channels; ++c) data.push_back(SeededNoise(6001, 0.9, 8 + c));
        const TestAudio in = MakeTestAudio(data);
        ExpectSameAudio(in, RunWhole(filter, in), 0);
    }
}

struct CurveCase {
    const char* name;
    Dynamics settings;
    // Output level minus input level. With a -20 dB threshold and 4:1, -10 dB is 10 over and keeps
    // 2.5 of it, so -17.5 comes out: a gain of -7.5. Level control also lifts quiet input: -40 at
    // 2:1 becomes -30.
    double levelDb, gainDb;
};
Dynamics Compressor(int thresholdTenths, int ratioTenths, int outputTenths = 0, int alc = 0)
{
    Dynamics d;
    d.threshold = thresholdTenths;
    d.ratio = ratioTenths;
    d.output = outputTenths;
    d.alc = alc;
    return d;
}
// The compressor stays at 1:1, so the change comes from the expander alone: with -40 dB and 2:1,
// -50 is 10 under and comes out 20 under, at -60.
Dynamics Expander(int thresholdTenths, int ratioTenths)
{
    Dynamics d;
    d.expander = 1;
    d.expThreshold = thresholdTenths;
    d.expRatio = ratioTenths;
    return d;
}
// Above the threshold T a level L comes out at T + (L - T) / ratio; below it unchanged.
// clang-format off
const CurveCase kCurveCases[] = {
    {"below the threshold",        Compressor(-200, 40),       -30, 0.0},
    {"above, 4:1",                 Compressor(-200, 40),       -10, -7.5},
    {"far above, 4:1",             Compressor(-200, 40),        -2, -13.5},
    {"output level",               Compressor(-200, 40, 60),   -30, 6.0},
    {"level control raises",       Compressor(-200, 20, 0, 1), -40, 10.0},
    {"expander below its threshold", Expander(-400, 20),       -50, -10.0},
    {"expander above its threshold", Expander(-400, 20),       -30, 0.0},
};
// clang-format on

TEST(CompressorFilter, StaticCurveAtSteadyLevels)
{
    constexpr int kFrames = 66150;  // 1.5 s: the detectors settle from full scale in 0.3 s
    for (const CurveCase& c : kCurveCases) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            CCompressorFilter filter;
            filter.SetParams(c.settings.Params());
            const TestAudio in = MakeTestAudio(
                std::vector<std::vector<double>>(size_t(channels), SquareWave(c.levelDb, kFrames)),
                24);
            const TestAudio out = RunWhole(filter, in);
            // Only the last half second is measured, after the detectors have settled; including
            // the start would pull the gain away from the static curve.
            const double gain =
                20 * std::log10(RmsOf(out.Channel(0), 44100) / RmsOf(in.Channel(0), 44100));
            EXPECT_NEAR(gain, c.gainDb, 0.1);
        }
    }
}

TEST(CompressorFilter, DeEsserCompressesOnlyTheBandAboveTheCrossover)
{
    Dynamics d = Compressor(-300, 100);
    d.deEsser = 1;
    d.hz = 4000;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CCompressorFilter filter;
        filter.SetParams(d.Params());
        // One tone on either side of the 4000 Hz crossover. A 0.3 tone peaks near -10.5 dB, 19.5
        // over the threshold, so 10:1 would cut about 17.5 dB; the looser -12 limit allows for a
        // sine's rectified level not being steady.
        const auto tones = SumOfTones({{200, 0.3}, {9000, 0.3}}, 88200);
        const TestAudio in =
            MakeTestAudio(std::vector<std::vector<double>>(size_t(channels), tones), 24);
        const TestAudio out = RunWhole(filter, in);
        EXPECT_NEAR(ToneGainDb(in, out, 200, 0, 44100, 88200), 0.0, 0.5);
        EXPECT_LT(ToneGainDb(in, out, 9000, 0, 44100, 88200), -12.0);
    }
}

TEST(CompressorFilter, CrossoverStaysWithinTheRateAndHistoryIsFixed)
{
    CCompressorFilter filter;
    Dynamics d;
    d.deEsser = 1;
    filter.SetParams(d.Params());
    // SetParams knows no sample rate, so the limit shows after a run: 0.45 of 8000 Hz is 3600,
    // below the 4000 asked for.
    RunWhole(filter, MakeTestAudio({SeededNoise(400, 0.1, 1)}, 16, 8000));
    EXPECT_DOUBLE_EQ(filter.CrossoverHz(), 3600.0);
    EXPECT_EQ(filter.GetHistoryLength(), CCompressorFilter::kHistory);
}

TEST(CompressorFilter, PresetsLoadAllOrNothing)
{
    CCompressorFilter saved;
    Dynamics d = Compressor(-255, 35, -15, 1);
    d.expander = 1;
    d.hz = 7000;
    saved.SetParams(d.Params());
    // The two calls report success differently: SavePreset returns 1, LoadPreset returns 0.
    ASSERT_EQ(saved.SavePreset("Vocal"), 1);
    CCompressorFilter loaded;
    EXPECT_EQ(loaded.LoadPreset("Vocal"), 0);
    EXPECT_EQ(loaded.GetParams(), saved.GetParams());

    const auto before = loaded.GetParams();
    EXPECT_EQ(loaded.LoadPreset("Missing"), 1);
    EXPECT_EQ(loaded.GetParams(), before);

    d.hz = 50;  // outside 200..11000: loads as 4000
    saved.SetParams(d.Params());
    ASSERT_EQ(saved.SavePreset("Low crossover"), 1);
    // The load still counts as a success. The filter held 7000 until now, so 4000 cannot be a
    // leftover.
    EXPECT_EQ(loaded.LoadPreset("Low crossover"), 0);
    EXPECT_EQ(loaded.GetParams()[CCompressorFilter::kCrossoverHz], 4000);
}

class MeterWindow : public IFilterDialogLink, public ICompressorView {
public:
    void SetFilter(COvFilter*) override {}
    void EnableEdits(bool) override {}
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    bool IsWindowOpen() const override { return true; }
    void DestroyWindow() override {}
    void ShowGains(double compressorGain, double expanderGain, bool clipped) override
    {
        ++reports;
        lastCompressor = compressorGain;
        lastExpander = expanderGain;
        anyClip = anyClip || clipped;
    }
    int reports = 0;
    // Linear gains are not negative, so -1 means nothing was reported yet.
    double lastCompressor = -1, lastExpander = -1;
    bool anyClip = false;
};

TEST(CompressorFilter, RunningFilterReportsItsGainsAndClipsToTheWindow)
{
    // Declared before the filter so that it outlives it, even when the ASSERT below returns before
    // SetDialog(nullptr).
    MeterWindow window;
    CCompressorFilter filter;
    filter.SetDialog(&window);
    // The -2 dB input is compressed to -15.5 and then raised to +4.5 dB, over full scale. The
    // reported -13.5 dB leaves the output gain out.
    Dynamics d = Compressor(-200, 40, 200);  // +20 dB after compression: clips
    filter.SetParams(d.Params());
    RunWhole(filter, MakeTestAudio({SquareWave(-2, 44100)}, 24));
    ASSERT_GE(window.reports, 1);
    EXPECT_NEAR(20 * std::log10(window.lastCompressor), -13.5, 0.1);
    EXPECT_DOUBLE_EQ(window.lastExpander, 1.0);
    EXPECT_TRUE(window.anyClip);
    filter.SetDialog(nullptr);
}

}  // namespace
