// tests/filters/effects/EnhancerFilterTest.cpp — punch and crunch: unity settings give the input
// back, the compressor, expander and ALC laws measured on a tone in one band, the crossovers and
// their curve operations, the meter record reaching the dialog, presets with their frequencies,
// extreme parameters.
#include "filters/effects/EnhancerFilter.h"
#include "filters/framework/FilterDialogLink.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Thresholds (tenths of a dB) for all bands, ratio (tenths), mode; attack 2 ms, release 0.5 s,
// output 0 dB, fixed crossovers, input gain 1.
COvFilter::FilterParams DynamicsParams(int threshold, int ratio, int mode)
{
    return {threshold, threshold, threshold, threshold, ratio, 20, 50, 0, mode, 0, -5};
}

TEST(EnhancerFilter, UnityRatioAndGainsGiveTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::vector<std::vector<double>> data;
        for (int c = 0; c < channels; ++c)
            data.push_back(
                Plus(SumOfTones({{60, 0.3}, {2000, 0.2}}, 9001), SeededNoise(9001, 0.2, 9 + c)));
        const TestAudio in = MakeTestAudio(data);
        CEnhancerFilter filter;
        filter.SetParams(DynamicsParams(-400, 10, CEnhancerFilter::kCompressor));
        FilterRunOptions options;
        options.blockLength = 777 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

TEST(EnhancerFilter, WindowsInputTrimGivesOnePointZeroFive)
{
    const TestAudio in = MakeTestAudio({SumOfTones({{1000, 0.3}}, 8000)});
    CEnhancerFilter filter;
    COvFilter::FilterParams p = DynamicsParams(0, 10, CEnhancerFilter::kCompressor);
    p[CEnhancerFilter::kInputTrim] = 0;
    filter.SetParams(p);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_NEAR(ToneGainDb(in, run.output, 1000), 20 * std::log10(1.05), 0.05);
}

// The gain in dB the filter gives a 60 Hz tone (band 0) at a level, measured after it settled.
double SettledGainDb(const COvFilter::FilterParams& params, double levelDb)
{
    const double amplitude = std::pow(10.0, levelDb / 20);
    const TestAudio in = MakeTestAudio({SumOfTones({{60, amplitude}}, 44100)}, 24);
    CEnhancerFilter filter;
    filter.SetParams(params);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    EXPECT_EQ(run.result, 0);
    return ToneGainDb(in, run.output, 60, 0, 22050);
}

TEST(EnhancerFilter, StaticCurves)
{
    // Compressor: at -60 dB the band is far below a -20 dB threshold (gain 0 dB).
    EXPECT_NEAR(SettledGainDb(DynamicsParams(-400, 20, 0), -60), 0.0, 0.2);
    // Above the threshold each 10 dB of input gives 10/ratio dB of output.
    for (int ratio : {20, 40}) {
        SCOPED_TRACE(ratio);
        const COvFilter::FilterParams p = DynamicsParams(-600, ratio, 0);
        const double g1 = SettledGainDb(p, -26), g2 = SettledGainDb(p, -16),
                     g3 = SettledGainDb(p, -6);
        const double slope = 10.0 / ratio - 1;  // gain change per dB of input
        EXPECT_NEAR(g2 - g1, 10 * slope, 0.7);
        EXPECT_NEAR(g3 - g2, 10 * slope, 0.7);
        EXPECT_LT(g1, -1.0);  // already compressed
    }
    // Expander: above its threshold a band is raised further, 10 (1 - 1/ratio) dB per 10 dB.
    {
        const COvFilter::FilterParams p = DynamicsParams(-600, 20, 1);
        const double g1 = SettledGainDb(p, -40), g2 = SettledGainDb(p, -30);
        EXPECT_NEAR(g2 - g1, 5.0, 0.7);
        EXPECT_GT(g1, 1.0);
    }
    // ALC: a band below its threshold is raised too.
    {
        const COvFilter::FilterParams p = DynamicsParams(0, 20, 2);
        EXPECT_GT(SettledGainDb(p, -30), 10.0);
    }
}

TEST(EnhancerFilter, CrossoversAreLoweredForTheRateAndTravelThroughTheCurves)
{
    CEnhancerFilter filter;
    const double set[4] = {200, 1000, 4500, 15000};
    filter.SetCurves(set, nullptr, nullptr, nullptr, 4);
    double got[4] = {};
    int count = 0;
    filter.GetCurves(got, nullptr, nullptr, nullptr, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(got[3], 15000);  // as set, once
    filter.GetCurves(got, nullptr, nullptr, nullptr, &count);
    EXPECT_EQ(got[3], 22000);
    const double tooMany[5] = {1, 2, 3, 4, 5};
    filter.SetCurves(tooMany, nullptr, nullptr, nullptr, 5);  // ignored
    filter.GetCurves(got, nullptr, nullptr, nullptr, &count);
    EXPECT_EQ(got[0], 200);

    COvFilter::FilterParams p = DynamicsParams(0, 10, 0);
    p[CEnhancerFilter::kVariableFreq] = 1;
    filter.SetParams(p);
    const TestAudio in = MakeTestAudio({SeededNoise(4000, 0.3, 5)}, 16, 8000);
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    filter.GetCurves(got, nullptr, nullptr, nullptr, &count);
    EXPECT_EQ(got[2], 3600);  // 0.45 of 8000 Hz
    EXPECT_EQ(got[1], 1000);

    // Fixed crossovers: the defaults come back once the filter has designed.
    p[CEnhancerFilter::kVariableFreq] = 0;
    filter.SetParams(p);
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    filter.GetCurves(got, nullptr, nullptr, nullptr, &count);
    EXPECT_EQ(got[0], 125);
    EXPECT_EQ(got[1], 900);
    EXPECT_EQ(got[2], 4500);
}

class EnhancerMeterDialog final : public IFilterDialogLink {
public:
    void SetFilter(COvFilter*) override {}
    void EnableEdits(bool) override {}
    void PostFeedback(unsigned message, std::intptr_t, std::intptr_t record) override
    {
        ++posts;
        lastMessage = message;
        const auto* values = reinterpret_cast<const double*>(record);
        std::copy_n(values, CEnhancerFilter::kMeterValues, meter.begin());
    }
    bool IsWindowOpen() const override { return true; }
    void DestroyWindow() override {}
    int posts = 0;
    unsigned lastMessage = 0;
    std::array<double, CEnhancerFilter::kMeterValues> meter{};
};

TEST(EnhancerFilter, TheMeterRecordReachesTheDialog)
{
    CEnhancerFilter filter;
    EnhancerMeterDialog dialog;
    filter.SetDialog(&dialog);
    // A loud bass tone compressed 4:1; the other bands stay near silence, below threshold.
    filter.SetParams(DynamicsParams(-300, 40, 0));
    const TestAudio in = MakeTestAudio({SumOfTones({{60, 0.8}}, 6000)});
    FilterRunOptions options;
    options.blockLength = 6000;
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder(), options).result, 0);
    ASSERT_EQ(dialog.posts, 1);
    EXPECT_EQ(dialog.lastMessage, CEnhancerFilter::kMeterMessage);
    EXPECT_LT(dialog.meter[0], 0.9);              // band 0 gain: compressed
    EXPECT_DOUBLE_EQ(dialog.meter[3], 1);         // band 3 gain: untouched
    EXPECT_GT(dialog.meter[5], dialog.meter[8]);  // band 0 peak above band 3's
    filter.SetDialog(nullptr);
}

TEST(EnhancerFilter, PresetsKeepTheCrossovers)
{
    CEnhancerFilter saved;
    saved.SetParams({-120, -340, -10, -600, 37, 150, 222, -33, 1, 1, 0});
    const double freqs[3] = {140.5, 1234, 6000};
    saved.SetCurves(freqs, nullptr, nullptr, nullptr, 3);
    ASSERT_EQ(saved.SavePreset("Bright"), 1);
    EXPECT_EQ(saved.ReadParm("Bright", "Freqs"), "140.5,1234,6000,");

    CEnhancerFilter loaded;
    ASSERT_EQ(loaded.LoadPreset("Bright"), 0);
    EXPECT_EQ(loaded.GetParams(), saved.GetParams());
    double got[4] = {};
    loaded.GetCurves(got, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(got[0], 140.5);
    EXPECT_EQ(got[1], 1234);
    EXPECT_EQ(got[2], 6000);

    // A preset without its frequencies loads the integers and reports that it is incomplete.
    ASSERT_EQ(saved.COvFilter::SavePreset("Plain"), 1);
    CEnhancerFilter partial;
    EXPECT_EQ(partial.LoadPreset("Plain"), 1);
    EXPECT_EQ(partial.GetParams(), saved.GetParams());
}

}  // namespace
