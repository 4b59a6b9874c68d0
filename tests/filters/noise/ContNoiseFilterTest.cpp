// tests/filters/noise/ContNoiseFilterTest.cpp — the continuous noise filter on a hissy tone: every
// mode lowers the noise floor and keeps the tone; gains of one give the input back for every
// overlap; output is aligned and as long as the input; both FFT layouts agree; presets keep the
// curve and clamp what they must.
#include "NoiseFixture.h"
#include "filters/noise/NoiseGains.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;
constexpr int kLeadIn = 44100;  // 1 s of noise only
constexpr int kFrames = 3 * 44100 + 777;

struct ModeCase {
    const char* name;
    int mode, artifacts, attenuation;
    int channels;
};
// clang-format off
const ModeCase kModeCases[] = {
    {"normal mono",                 0, 0, 100, 1},
    {"normal stereo",               0, 0, 100, 2},
    {"normal, artifact suppression", 0, 1, 100, 1},
    {"spectral subtraction",        1, 0, 100, 1},
    {"spectral subtraction stereo", 1, 0, 100, 2},
};
// clang-format on

CContNoiseFilter::FilterParams Params(int mode, int artifacts, int attenuation, int overlap = 50)
{
    return {200, 20, attenuation, 2048, overlap, 11, mode, artifacts, 0, 0, 0};
}

// Noise floor change over the lead-in (away from the edges) and tone level change, in dB.
struct Measured {
    double noiseDb, toneDb;
};
Measured Measure(const TestAudio& in, const TestAudio& out, int channel)
{
    const auto x = in.Channel(channel), y = out.Channel(channel);
    const int from = 4096, to = kLeadIn - 4096;
    const double noise = 20 * std::log10(RmsOf(y, from, to) / RmsOf(x, from, to));
    const double tone = ToneLevelDb(y, kToneHz, kRate, kLeadIn + 8192, kFrames - 8192) -
                        ToneLevelDb(x, kToneHz, kRate, kLeadIn + 8192, kFrames - 8192);
    return {noise, tone};
}

TEST(ContNoiseFilter, EachModeLowersTheNoiseFloorAndKeepsTheTone)
{
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.name);
        const TestAudio in = HissyTone(c.channels, kFrames, kLeadIn);
        const NoisePrint print = SampleNoisePrint(in, kLeadIn, 2048, TestFolder());
        ASSERT_EQ(print.bins, 2048);
        CContNoiseFilter filter;
        filter.SetParams(Params(c.mode, c.artifacts, c.attenuation));
        ASSERT_TRUE(SendNoisePrint(filter, print, CurveFromNoisePrint(print, 11)));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const Measured m = Measure(in, run.output, ch);
            EXPECT_LE(m.noiseDb, -10.0) << "channel " << ch;
            EXPECT_NEAR(m.toneDb, 0.0, 1.0) << "channel " << ch;
        }
        EXPECT_TRUE(TestMessages().Shown().empty());
    }
}

// The automatic modes estimate the thresholds from the signal while they run and lower a
// steady noise floor on their own, while a steady tone well above the noise passes: "Auto
// Spectrum" scales the level at 20 kHz by how little a bin varies (a held tone gets at most
// ten times that, still far below the tone), "Forensic" follows each bin's noise floor and
// leaves out bins that rise above it. Forensic's threshold is the noise's own mean power, so
// it lowers the floor only a little. They start from the sampled thresholds (Forensic from the
// first frame) and settle within about two seconds, so the floor is measured after that. With
// Freeze both keep the thresholds they started with.
struct AutoCase {
    const char* name;
    int mode, artifacts, channels;
    double floorDb;  // the noise floor's change, at most
};
// clang-format off
const AutoCase kAutoCases[] = {
    {"auto spectrum mono",   CContNoiseFilter::kAutoSpectrum, 0, 1, -4.0},
    {"auto spectrum stereo", CContNoiseFilter::kAutoSpectrum, 0, 2, -6.0},
    {"forensic mono",        CContNoiseFilter::kForensic,     0, 1, -0.5},
    {"forensic stereo",      CContNoiseFilter::kForensic,     0, 2, -1.0},
};
// clang-format on

TEST(ContNoiseFilter, AutomaticModesLowerTheNoiseFloorAndFreezeKeepsThresholds)
{
    for (const AutoCase& c : kAutoCases) {
        SCOPED_TRACE(c.name);
        // They adapt while they run: the floor is measured over the third second of noise.
        constexpr int kLongLeadIn = 3 * kRate;
        const TestAudio in = HissyTone(c.channels, kLongLeadIn + kRate, kLongLeadIn);
        const NoisePrint print = SampleNoisePrint(in, kRate, 2048, TestFolder());
        CContNoiseFilter automatic;
        automatic.SetParams({20, 200, 50, 2048, 50, 11, c.mode, c.artifacts, 0, 0, 0});
        SendNoisePrint(automatic, print, CurveFromNoisePrint(print, 11));
        const auto run = RunFilterOnAudio(automatic, in, TestFolder());
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int ch = 0; ch < c.channels; ++ch) {
            const auto x = in.Channel(ch), y = run.output.Channel(ch);
            const int from = 2 * kRate, to = kLongLeadIn - 4096;
            const double db = 20 * std::log10(RmsOf(y, from, to) / RmsOf(x, from, to));
            EXPECT_LE(db, c.floorDb) << "channel " << ch;
            const int toneFrom = kLongLeadIn + 8192, toneTo = kLongLeadIn + kRate - 8192;
            const double tone = ToneLevelDb(y, kToneHz, kRate, toneFrom, toneTo) -
                                ToneLevelDb(x, kToneHz, kRate, toneFrom, toneTo);
            EXPECT_NEAR(tone, 0.0, 1.0) << "channel " << ch;
        }
    }
    const TestAudio in = HissyTone(2, kFrames, kLeadIn);
    const NoisePrint print = SampleNoisePrint(in, kLeadIn, 2048, TestFolder());

    for (int mode : {CContNoiseFilter::kAutoSpectrum, CContNoiseFilter::kForensic}) {
        SCOPED_TRACE(mode);
        CContNoiseFilter frozen;
        frozen.SetParams({20, 200, 50, 2048, 50, 11, mode, 0, 1, 0, 0});
        SendNoisePrint(frozen, print, CurveFromNoisePrint(print, 11));
        const std::vector<double> before(frozen.ThresholdsLeft().begin(),
                                         frozen.ThresholdsLeft().begin() + 2048);
        RunFilterOnAudio(frozen, in, TestFolder());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), frozen.ThresholdsLeft().begin()));
    }
}

// A zero threshold never attenuates, so the output is the input through the window, the
// transform pair and the overlap normaliser: any error there shows here.
TEST(ContNoiseFilter, ZeroThresholdsGiveTheInputBackForEachOverlap)
{
    const TestAudio in = HissyTone(2, 20011, 3000);
    const std::vector<double> zeros(512, 0.0);
    for (int overlap : {10, 25, 30, 40, 50}) {
        for (int mode : {0, 1}) {
            for (int artifacts : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "overlap " << overlap << " mode " << mode
                                                << " artifacts " << artifacts);
                CContNoiseFilter filter;
                filter.SetParams(Params(mode, artifacts, 100, overlap));
                ASSERT_TRUE(filter.SetNoisePrint(zeros.data(), zeros.data(), 512, false));
                const auto run = RunFilterOnAudio(filter, in, TestFolder());
                ASSERT_EQ(run.result, 0);
                ASSERT_EQ(run.output.samples.size(), in.samples.size());
                int worst = 0;
                for (size_t i = 0; i < in.samples.size(); ++i)
                    worst = std::max(worst, std::abs(run.output.samples[i] - in.samples[i]));
                EXPECT_LE(worst, 2);
            }
        }
    }
}

TEST(ContNoiseFilter, BypassWritesTheInputAlignedAndComplete)
{
    const TestAudio in = HissyTone(2, 9001, 1000);
    const std::vector<double> big(1024, 1e12);
    CContNoiseFilter filter;
    filter.SetParams(Params(0, 0, 100));
    filter.SetNoisePrint(big.data(), big.data(), 1024, false);
    filter.SetBypass(true);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples, in.samples);
}

TEST(ContNoiseFilter, KeepResidueGivesWhatWasRemoved)
{
    const TestAudio in = HissyTone(1, kFrames, kLeadIn);
    const NoisePrint print = SampleNoisePrint(in, kLeadIn, 2048, TestFolder());
    CContNoiseFilter filtered, residue;
    for (CContNoiseFilter* f : {&filtered, &residue}) {
        f->SetParams(Params(0, 0, 50));
        SendNoisePrint(*f, print, CurveFromNoisePrint(print, 11));
    }
    residue.SetKeepResidue(true);
    const auto a = RunFilterOnAudio(filtered, in, TestFolder());
    const auto b = RunFilterOnAudio(residue, in, TestFolder());
    ASSERT_EQ(a.output.samples.size(), in.samples.size());
    ASSERT_EQ(b.output.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_NEAR(a.output.samples[i] + b.output.samples[i], in.samples[i], 2) << i;
}

TEST(ContNoiseFilter, BothFftLayoutsAgree)
{
    const TestAudio in = HissyTone(2, 30000, 10000);
    const NoisePrint print = SampleNoisePrint(in, 10000, 1024, TestFolder());
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        CContNoiseFilter packed, fftpack;
        fftpack.SetUseOldFft(true);
        packed.SetUseOldFft(false);
        for (CContNoiseFilter* f : {&packed, &fftpack}) {
            f->SetParams({20, 200, 50, 1024, 50, 11, mode, 0, 0, 0, 1});
            SendNoisePrint(*f, print, CurveFromNoisePrint(print, 11));
        }
        const auto a = RunFilterOnAudio(packed, in, TestFolder());
        const auto b = RunFilterOnAudio(fftpack, in, TestFolder());
        ASSERT_EQ(a.output.samples.size(), b.output.samples.size());
        for (size_t i = 0; i < a.output.samples.size(); ++i)
            ASSERT_NEAR(a.output.samples[i], b.output.samples[i], 1) << i;
    }
}

TEST(ContNoiseFilter, ShortInputIsFlushedWhole)
{
    for (int frames : {1, 100, 4095, 4097}) {
        SCOPED_TRACE(frames);
        const TestAudio in = HissyTone(1, frames, 0);
        const std::vector<double> zeros(2048, 0.0);
        CContNoiseFilter filter;
        filter.SetParams(Params(0, 0, 50));
        filter.SetNoisePrint(zeros.data(), nullptr, 2048, false);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (size_t i = 0; i < in.samples.size(); ++i)
            EXPECT_NEAR(run.output.samples[i], in.samples[i], 2);
    }
}

TEST(ContNoiseFilter, RunWithoutNoisePrintShowsMessage12AndWritesNothing)
{
    const TestAudio in = HissyTone(1, 5000, 0);
    CContNoiseFilter filter;
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_EQ(
        TestMessages().Texts()[0],
        "No noise sample has been stored yet. Please sample noise before running this filter.");
    EXPECT_TRUE(run.output.samples.empty());
}

TEST(ContNoiseFilter, PresetKeepsParametersAndCurve)
{
    CContNoiseFilter saved;
    std::vector<NoiseCurvePoint> curve;
    for (int i = 0; i < 5; ++i)
        curve.push_back({int32_t(1 + i * 100), 300.0 * (i + 1), 512.5 * (i + 1)});
    saved.SetParams({30, 400, 60, 1024, 40, 5, 1, 1, 1, 0, 1});
    ASSERT_TRUE(saved.SetThresholdCurve(curve));
    ASSERT_EQ(saved.SavePreset("hiss"), 1);

    CContNoiseFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("hiss"), 0);
    const auto p = loaded.GetParams();
    EXPECT_EQ(p[CContNoiseFilter::kBins], 1024);
    EXPECT_EQ(p[CContNoiseFilter::kOverlap], 40);
    EXPECT_EQ(p[CContNoiseFilter::kMode], 1);
    EXPECT_EQ(p[CContNoiseFilter::kFreeze], 0);  // never loaded
    EXPECT_EQ(p[CContNoiseFilter::kSmoothing], 1);
    ASSERT_EQ(loaded.GetThresholdCurve().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded.GetThresholdCurve()[i].bin, curve[i].bin);
        EXPECT_NEAR(loaded.GetThresholdCurve()[i].left, curve[i].left, 1e-5);
        EXPECT_NEAR(loaded.GetThresholdCurve()[i].right, curve[i].right, 1e-5);
    }
    EXPECT_TRUE(loaded.HasNoisePrint());
    EXPECT_NEAR(loaded.ThresholdsLeft()[101], 600.0 * 600.0, 1e-3);  // squared curve value
}

struct PresetCase {
    const char* name;
    const char* set;
    const char* bins;
    int loaded;  // LoadPreset's result
    int expectedBins, expectedOverlap;
    bool message;
};
// clang-format off
const PresetCase kPresetCases[] = {
    {"exponent bins",      "20,200,50,3,50,3,0,0,0,0,0",      "1,5,9,",  0, 2048,  50, false},
    {"bins not a power",   "20,200,50,3000,50,3,0,0,0,0,0",   "1,5,9,",  0, 2048,  50, false},
    {"bins too large",     "20,200,50,999999,50,3,0,0,0,0,0", "1,5,9,",  0, 32768, 50, false},
    {"overlap clamped",    "20,200,50,1024,90,3,0,0,0,0,0",   "1,5,9,",  0, 1024,  50, false},
    {"curve count differs", "20,200,50,1024,50,4,0,0,0,0,0",  "1,5,9,",  1, 1024,  50, true},
};
// clang-format on

TEST(ContNoiseFilter, PresetValuesAreCheckedBeforeUse)
{
    for (const PresetCase& c : kPresetCases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        CContNoiseFilter writer;
        ASSERT_TRUE(writer.WriteParm("p", "Set", c.set));
        ASSERT_TRUE(writer.WriteParm("p", "Bin", c.bins));
        ASSERT_TRUE(writer.WriteParm("p", "Amp", "1,2,3,"));
        ASSERT_TRUE(writer.WriteParm("p", "Amp2", "1,2,3,"));
        CContNoiseFilter filter;
        EXPECT_EQ(filter.LoadPreset("p"), c.loaded);
        EXPECT_EQ(filter.GetParams()[CContNoiseFilter::kBins], c.expectedBins);
        EXPECT_EQ(filter.GetParams()[CContNoiseFilter::kOverlap], c.expectedOverlap);
        EXPECT_EQ(TestMessages().Shown().size(), c.message ? 1u : 0u);
    }
}

TEST(NoiseGains, CurveInterpolationFollowsItsEdgeRules)
{
    const std::vector<NoiseCurvePoint> pts = {{10, 100, 7}, {20, 200, 9}, {40, 0, 11}};
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 0, true), 0.01);  // line through the first two: 0
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 5, true), 50.0);
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 5, false), 7.0);  // right keeps the first value
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 15, true), 150.0);
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 30, true), 100.0);
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 50, false), 12.0);  // last segment continues
    EXPECT_DOUBLE_EQ(InterpolateCurve(pts, 50, true), 0.01);
}

}  // namespace
