// tests/filters/frequency/FftGainFilterTest.cpp — the spectral filter: a flat curve gives the input
// back for every frame size and hop, the overall gain, a one-bin dip that spares a tone two bins
// away, a band cut, the sampled-spectrum modes, presets with their curve (and the refusal of a
// damaged one) and extreme parameters.
#include "filters/frequency/FftGainFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns bin numbers into tone frequencies and is the rate handed to SetCurve and BuildGains, so
// tones and curves share one bin grid.
constexpr double kRate = 44100.0;

// Here the gain is in whole decibels: -6 is expected to give -6 dB. The size code doubles the
// frame at each step from 512 samples at code 0, so code 2 means 2048 samples and 1024 bins.
COvFilter::FilterParams SpectralParams(int mode, int gainDb, int sizeCode, int hop = 50)
{
    return {mode, 100, gainDb, sizeCode, hop, 11, 0, 0, 0, 0, 0};
}

// A flat curve at unity except the given bins, which get amplitude 0.
std::vector<CurvePoint> CurveWithZeros(int bins, int firstZero, int lastZero)
{
    const double u = CSpectralFilter::kUnity;
    // The unity points directly beside the zeros keep the slopes one bin wide. Points stay in
    // rising order only if firstZero is above 1 and lastZero + 1 is below bins. There are always
    // six, the count callers pass to SetCurve; for a single-bin dip the two zero points share one
    // bin.
    return {{0, u, u},        {firstZero - 1, u, u}, {firstZero, 0, 0},
            {lastZero, 0, 0}, {lastZero + 1, u, u},  {bins, u, u}};
}

TEST(SpectralFilter, FlatCurveGivesTheInputBack)
{
    struct Case {
        const char* name;
        int channels, sizeCode, hop, block, frames;
    };
    // The last case uses size code 6, a frame of 32768 samples, for only 5003 frames of audio. The
    // whole signal must then come out of a frame that is never filled.
    const Case cases[] = {{"mono 512-sample frames", 1, 0, 50, 1001, 12007},
                          {"stereo 16k frames", 2, 5, 50, 4096, 30011},
                          {"mono 75 % hop", 1, 2, 75, 777, 12007},
                          {"stereo shorter than a frame", 2, 6, 50, 1000, 5003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSpectralFilter filter;
        filter.SetParams(SpectralParams(0, 0, c.sizeCode, c.hop));
        std::vector<std::vector<double>> data;
        for (int ch = 0; ch < c.channels; ++ch)
            data.push_back(Plus(SumOfTones({{440.0 + 200 * ch, 0.3}}, c.frames),
                                SeededNoise(c.frames, 0.3, unsigned(ch + 1))));
        const TestAudio in = MakeTestAudio(data);
        FilterRunOptions options;
        // Block lengths such as 1001 and 777 do not divide the frame size, so block borders fall
        // at changing places within the frames.
        options.blockLength = c.block * c.channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

TEST(SpectralFilter, OverallGainScalesTheSignal)
{
    CSpectralFilter filter;
    filter.SetParams(SpectralParams(0, -6, 3));
    const TestAudio in = MakeTestAudio({SumOfTones({{1000, 0.5}}, 20000)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_NEAR(ToneGainDb(in, run.output, 1000, 0, 4096, 16000), -6.0, 0.05);
}

TEST(SpectralFilter, DipAtOneBinSparesAToneTwoBinsAway)
{
    // code 2: 1024 bins of 21.53 Hz; tones at bin centres. Each tone runs alone: a dip's
    // frame-rate modulation of a tone it cuts lands two bins away by itself.
    const int bins = 1024;
    const double binHz = kRate / (2 * bins);
    // Runs one tone, placed at the centre of the given bin, through a new filter with a dip at bin
    // 100 and returns its gain in decibels.
    const auto gainOfTone = [&](double bin) {
        CSpectralFilter filter;
        filter.SetParams(SpectralParams(0, 0, 2));
        filter.SetCurve(CurveWithZeros(bins, 100, 100), 6, bins, kRate);
        const TestAudio in = MakeTestAudio({SumOfTones({{bin * binHz, 0.2}}, 40000)});
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        // This has to be EXPECT: a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns a double.
        EXPECT_EQ(run.result, 0);
        return ToneGainDb(in, run.output, bin * binHz, 0, 4096, 36000);
    };
    // A dip one bin wide needs to take only 3 dB from its own tone, while the eleven-bin cut in
    // the next test must reach 60 dB.
    EXPECT_LT(gainOfTone(100), -3.0);
    EXPECT_NEAR(gainOfTone(102), 0.0, 0.3);
    EXPECT_NEAR(gainOfTone(98), 0.0, 0.3);
}

TEST(SpectralFilter, BandCutRemovesItsToneAndSparesTheRest)
{
    const int bins = 1024;
    const double binHz = kRate / (2 * bins);
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CSpectralFilter filter;
        filter.SetParams(SpectralParams(0, 0, 2));
        // Zeroes bins 95 to 105, five on either side of the tone at bin 100. The tones at 120 and
        // 30 lie at least 15 bins from the cut.
        filter.SetCurve(CurveWithZeros(bins, 95, 105), 6, bins, kRate);
        const auto x =
            SumOfTones({{100 * binHz, 0.2}, {120 * binHz, 0.2}, {30 * binHz, 0.2}}, 40000);
        const TestAudio in = MakeTestAudio(std::vector<std::vector<double>>(size_t(channels), x));
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        // Index channels - 1 picks the last channel, so the stereo pass checks the right side.
        EXPECT_LT(ToneGainDb(in, run.output, 100 * binHz, channels - 1, 4096, 36000), -60.0);
        EXPECT_NEAR(ToneGainDb(in, run.output, 120 * binHz, channels - 1, 4096, 36000), 0.0, 0.1);
        EXPECT_NEAR(ToneGainDb(in, run.output, 30 * binHz, channels - 1, 4096, 36000), 0.0, 0.1);
    }
}

TEST(SpectralFilter, InverseModeCapsTheGainOfAnEmptyBin)
{
    CSpectralFilter filter;
    filter.SetSampleMode(CSpectralFilter::kInverse, false, true);
    const int bins = filter.Bins();
    // Every bin holds 2.0 except one empty bin, which would ask for an enormous inverse gain and
    // so reaches the cap.
    std::vector<double> sampled(size_t(bins), 2.0);
    sampled[5] = 0.0;
    int count = 0;
    filter.SetSampledSpectrum(sampled.data(), count);
    EXPECT_EQ(count, bins);
    // Builds the gains directly without running audio. The sampled spectrum must be set first, as
    // the gains are derived from it.
    filter.BuildGains(bins, kRate);
    // The static_cast is needed: written as size_t(bins), these lines would declare functions
    // instead of vectors.
    std::vector<double> left(static_cast<size_t>(bins)), right(static_cast<size_t>(bins));
    filter.GetGains(left.data(), right.data(), count);
    EXPECT_NEAR(left[5], 100 * CSpectralFilter::kUnity, 1e-6);
    const double mean = 2.0 * (bins - 1) / bins;
    // The mean counts the empty bin, hence (bins - 1) / bins. An ordinary bin gets the mean
    // divided by its value plus 0.01, just under 1; the same sum for the empty bin gives almost
    // 200, which is held at 100.
    EXPECT_NEAR(left[6], mean / 2.01 * CSpectralFilter::kUnity, 1e-3);
    EXPECT_EQ(left, right);
}

TEST(SpectralFilter, CopyModeSamplesTheSignalAndShapesTheGainsLikeIt)
{
    CSpectralFilter filter;
    COvFilter::FilterParams p = SpectralParams(CSpectralFilter::kCopy, 0, 2);
    // The test supplies no spectrum itself, so the filter has to sample one from the three seconds
    // of audio during the run.
    p[CSpectralFilter::kAutoSample] = 1;
    filter.SetParams(p);
    const double binHz = kRate / 2048;
    const TestAudio in = MakeTestAudio({SumOfTones({{200 * binHz, 0.4}}, 3 * 44100)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    ASSERT_TRUE(filter.HasValidSample());
    std::vector<double> left(1024), right(1024);
    int count = 0;
    filter.GetGains(left.data(), right.data(), count);
    ASSERT_EQ(count, 1024);
    EXPECT_NEAR(left[200], CSpectralFilter::kUnity, 1.0);  // the peak bin keeps unity
    // Bin 400 is far from the only tone, at bin 200, so its gain must be below a thousandth of
    // unity.
    EXPECT_LT(left[400], 1e-3 * CSpectralFilter::kUnity);
}

TEST(SpectralFilter, PresetsRoundTripWithTheCurve)
{
    CSpectralFilter saved;
    saved.SetParams({1, 100, -3, 2, 60, 6, 1, 1, 100, 5000, 0});
    saved.SetCurve(CurveWithZeros(1024, 100, 110), 6, 1024, kRate);
    ASSERT_EQ(saved.SavePreset("Curve"), 1);
    // The first curve point is at unity, which is stored as 8192.
    EXPECT_EQ(saved.ReadParm("Curve", "Amp").section(',', 0, 0), "8192");

    CSpectralFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Curve"), 0);
    EXPECT_EQ(loaded.GetParams(), saved.GetParams());
    std::vector<CurvePoint> a, b;
    int countA = 0, countB = 0, binsA = 0, binsB = 0;
    saved.GetCurve(a, countA, binsA);
    loaded.GetCurve(b, countB, binsB);
    // The counts must agree before the loop, which indexes both curves up to countA.
    ASSERT_EQ(countA, countB);
    EXPECT_EQ(binsB, 1024);
    for (int i = 0; i < countA; ++i) {
        EXPECT_EQ(a[size_t(i)].bin, b[size_t(i)].bin);
        EXPECT_DOUBLE_EQ(a[size_t(i)].amp, b[size_t(i)].amp);
    }
}

TEST(SpectralFilter, DamagedPresetIsRefusedAndChangesNothing)
{
    CSpectralFilter saved;
    saved.SetParams({0, 100, 5, 3, 50, 11, 0, 0, 0, 0, 0});
    ASSERT_EQ(saved.SavePreset("Short"), 1);
    const QString amps = saved.ReadParm("Short", "Amp");
    // section(',', 1) drops the first amplitude and keeps the rest, leaving the list one value
    // shorter than the curve needs.
    ASSERT_TRUE(saved.WriteParm("Short", "Amp", amps.section(',', 1)));  // one value fewer
    CSpectralFilter loaded;
    const auto before = loaded.GetParams();
    EXPECT_EQ(loaded.LoadPreset("Short"), 1);
    EXPECT_EQ(loaded.GetParams(), before);
    // The message count is checked before the missing preset is tried, so it covers the damaged
    // one alone. ASSERT also guards the index 0 access that follows.
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0],
              "ERROR: Cannot load filter preset, please delete, then re-save this filter preset.");
    EXPECT_EQ(loaded.LoadPreset("Missing"), 1);
}

}  // namespace
