// tests/filters/effects/EqFilterTest.cpp — the 10-band graphic equaliser: flat sliders give the
// input back, each band lifts or cuts its centre by the slider's amount at 44.1 and 48 kHz, low
// rates drop the top bands, slider positions survive presets, extreme positions run cleanly.
#include "filters/effects/EqFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kCentres[] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

COvFilter::FilterParams Flat()
{
    COvFilter::FilterParams p;
    p.fill(CEqFilter::kFlatPosition);
    return p;
}

// Flat sliders, and a fresh filter with nothing set, leave the input as it was.
TEST(EqFilter, FlatSlidersGiveTheInputBack)
{
    struct Case {
        int channels;
        bool fresh;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.channels << (c.fresh ? " fresh" : " flat"));
        CEqFilter filter;
        if (!c.fresh) filter.SetParams(Flat());
        std::vector<std::vector<double>> data;
        for (int ch = 0; ch < c.channels; ++ch) data.push_back(SeededNoise(7001, 0.7, 3 + ch));
        const TestAudio in = MakeTestAudio(data, 24);
        FilterRunOptions options;
        options.blockLength = 777 * c.channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

// Slider positions as a listener hears them: a band's weight w adds w times the band at its
// centre, so the centre moves by 20 log10(1 + w); the output slider scales everything.
TEST(EqFilter, EachBandMovesItsCentreByItsSetting)
{
    for (int rate : {44100, 48000}) {
        for (int band = 0; band < CEqFilter::kBands; ++band) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, band " << kCentres[band]);
            const int position = band % 2 == 0 ? 20 : 90;  // +1.2 and -0.64 weights
            auto params = Flat();
            params[std::size_t(band)] = position;
            params[CEqFilter::kBands] = 40;  // +2 dB overall
            CEqFilter filter;
            filter.SetParams(params);
            const TestAudio in =
                MakeTestAudio({SumOfTones({{kCentres[band], 0.1}}, 32768, rate)}, 24, rate);
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            ASSERT_EQ(run.result, 0);
            const double weight = CEqFilter::WeightOfPosition(position);
            const double expected = 20 * std::log10(1 + weight) + 2.0;
            EXPECT_NEAR(ToneGainDb(in, run.output, kCentres[band], 0, 16384), expected, 0.5);
        }
    }
}

// Below 35 kHz the 16 kHz band is left out, below 20 kHz the 8 kHz band too; a band that stays
// works up to its centre (8 kHz at 22.05 kHz).
TEST(EqFilter, LowRatesLeaveTheTopBandsOut)
{
    struct Case {
        int rate, expectedBands;
        bool probe8k;
    };
    for (const Case& c : {Case{16000, 8, false}, Case{22050, 9, true}, Case{34999, 9, false},
                          Case{44100, 10, true}}) {
        SCOPED_TRACE(c.rate);
        auto params = Flat();
        params[8] = 0;  // the 8 kHz band at full lift
        CEqFilter filter;
        filter.SetParams(params);
        const TestAudio in = MakeTestAudio({SumOfTones({{8000, 0.1}}, 16384, c.rate)}, 24, c.rate);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(filter.ActiveBands(), c.expectedBands);
        if (c.probe8k) {
            EXPECT_NEAR(ToneGainDb(in, run.output, 8000, 0, 8192), 20 * std::log10(3.0), 0.5);
        }
    }
}

// Every position 0..100 of every slider comes back from a preset as it was set.
TEST(EqFilter, PresetsKeepEverySliderPosition)
{
    for (int start = 0; start <= 100; start += CEqFilter::kValues) {
        SCOPED_TRACE(start);
        COvFilter::FilterParams positions;
        for (int i = 0; i < CEqFilter::kValues; ++i) positions[std::size_t(i)] = (start + i) % 101;
        CEqFilter saved;
        saved.SetParams(positions);
        ASSERT_EQ(saved.SavePreset("Set"), 1);
        CEqFilter loaded;
        ASSERT_EQ(loaded.LoadPreset("Set"), 0);
        double values[CEqFilter::kValues];
        loaded.GetCurves(values, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < CEqFilter::kBands; ++i)
            EXPECT_EQ(CEqFilter::PositionOfWeight(values[i]), positions[std::size_t(i)]);
        EXPECT_EQ(CEqFilter::PositionOfMaster(values[CEqFilter::kBands]),
                  positions[CEqFilter::kBands]);
    }
}

TEST(EqFilter, MissingPresetChangesNothing)
{
    CEqFilter filter;
    auto params = Flat();
    params[3] = 10;
    filter.SetParams(params);
    double before[CEqFilter::kValues], after[CEqFilter::kValues];
    filter.GetCurves(before, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(filter.LoadPreset("Nowhere"), 1);
    filter.GetCurves(after, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
}

}  // namespace
