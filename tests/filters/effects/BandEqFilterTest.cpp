// tests/filters/effects/BandEqFilterTest.cpp — the 20- and 30-band graphic equalisers: flat curves
// give the input back, each band moves its centre by its setting at 44.1 and 48 kHz (bands past the
// top run flat), low rates drop the top bands, curve values survive GetCurves and presets, short
// presets load partly, extreme curve values run cleanly, the stereo output and the kept residue
// add up to the input.
#include "filters/effects/BandEqFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Kind {
    const char* name;
    std::function<std::unique_ptr<CBandEqFilter>()> make;
};
const Kind kKinds[] = {
    {"20 band", [] { return std::make_unique<CEq20Filter>(); }},
    {"30 band", [] { return std::make_unique<CEq30Filter>(); }},
};

std::vector<double> Curve(const CBandEqFilter& filter, double bandTenths = 0, double master = 0)
{
    std::vector<double> curve(std::size_t(filter.Values()), bandTenths);
    curve.back() = master;
    return curve;
}

TEST(BandEqFilter, FlatCurveGivesTheInputBack)
{
    for (const Kind& kind : kKinds) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", channels " << channels);
            auto filter = kind.make();
            const auto flat = Curve(*filter);
            filter->SetCurves(flat.data(), nullptr, nullptr, nullptr, filter->Values());
            std::vector<std::vector<double>> data;
            for (int c = 0; c < channels; ++c) data.push_back(SeededNoise(6007, 0.7, 5 + c));
            const TestAudio in = MakeTestAudio(data, 24);
            FilterRunOptions options;
            options.blockLength = 1001 * channels;
            const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
            ASSERT_EQ(run.result, 0);
            ExpectSameAudio(in, run.output, 1);
        }
    }
}

// One band at a time, at its centre: +6.0 dB on even bands, -9.0 dB on odd ones, with the output
// gain at +1.5 dB. A band whose upper edge passes 0.49 of the rate runs flat.
TEST(BandEqFilter, EachBandMovesItsCentreByItsSetting)
{
    for (const Kind& kind : kKinds) {
        for (int rate : {44100, 48000}) {
            auto probe = kind.make();
            for (int band = 0; band < probe->Bands(); ++band) {
                const double hz = probe->Centre(band);
                SCOPED_TRACE(testing::Message() << kind.name << ", " << rate << " Hz, " << hz);
                const double tenths = band % 2 == 0 ? 60 : -90;
                auto filter = kind.make();
                auto curve = Curve(*filter, 0, 15);
                curve[std::size_t(band)] = tenths;
                filter->SetCurves(curve.data(), nullptr, nullptr, nullptr, filter->Values());
                const TestAudio in =
                    MakeTestAudio({SumOfTones({{hz, 0.1}}, 32768, rate)}, 24, rate);
                const auto run = RunFilterOnAudio(*filter, in, TestFolder());
                ASSERT_EQ(run.result, 0);
                const bool pastTop = filter->Bands() == 30 && hz == 20000 && rate == 44100;
                const double expected = (pastTop ? 0.0 : tenths / 10) + 1.5;
                EXPECT_NEAR(ToneGainDb(in, run.output, hz, 0, 16384), expected, 0.5);
            }
        }
    }
}

TEST(BandEqFilter, LowRatesLeaveTheTopBandsOut)
{
    struct Case {
        int kindIndex, rate, expectedBands;
    };
    const Case cases[] = {{0, 44100, 20}, {0, 32000, 19}, {0, 22050, 18}, {0, 16000, 17},
                          {0, 11025, 16}, {1, 44100, 30}, {1, 32000, 28}, {1, 22050, 25},
                          {1, 16000, 24}, {1, 11025, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kKinds[c.kindIndex].name << ", " << c.rate);
        auto filter = kKinds[c.kindIndex].make();
        // the first band left out is lifted by 6 dB, and its centre measured
        const int band = c.expectedBands < filter->Bands() ? c.expectedBands : 0;
        auto curve = Curve(*filter);
        curve[std::size_t(band)] = 60;
        filter->SetCurves(curve.data(), nullptr, nullptr, nullptr, filter->Values());
        const double hz = filter->Centre(band);
        const TestAudio in = MakeTestAudio({SumOfTones({{hz, 0.1}}, 16384, c.rate)}, 24, c.rate);
        const auto run = RunFilterOnAudio(*filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(filter->ActiveBands(), c.expectedBands);
        const double expected = band == 0 ? 6.0 : 0.0;
        EXPECT_NEAR(ToneGainDb(in, run.output, hz, 0, 8192), expected, 0.5);
    }
}

TEST(BandEqFilter, FreshFilterReportsAFlatCurve)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto filter = kind.make();
        std::vector<double> curve(64, 99.0);
        int count = 0;
        filter->GetCurves(curve.data(), nullptr, nullptr, nullptr, &count);
        ASSERT_EQ(count, filter->Bands() + 1);
        for (int i = 0; i < count; ++i) EXPECT_EQ(curve[std::size_t(i)], 0.0) << i;
    }
}

// Every tenth of a decibel from -12.0 to +12.0 (and the output gain's -20.0..20.0) comes back
// from GetCurves and from a preset as it was set.
TEST(BandEqFilter, CurveValuesSurviveGetCurvesAndPresets)
{
    for (const Kind& kind : kKinds) {
        auto probe = kind.make();
        const int values = probe->Values();
        for (int start = -200; start <= 200; start += values - 1) {
            SCOPED_TRACE(testing::Message() << kind.name << " from " << start);
            std::vector<double> curve(static_cast<std::size_t>(values));
            for (int i = 0; i < values - 1; ++i)
                curve[std::size_t(i)] = std::clamp(start + i, -120, 120);
            curve.back() = start;
            auto saved = kind.make();
            saved->SetCurves(curve.data(), nullptr, nullptr, nullptr, values);
            std::vector<double> direct(static_cast<std::size_t>(values));
            saved->GetCurves(direct.data(), nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(direct, curve);
            ASSERT_EQ(saved->SavePreset("Curve"), 1);
            auto loaded = kind.make();
            ASSERT_EQ(loaded->LoadPreset("Curve"), 0);
            std::vector<double> back(static_cast<std::size_t>(values));
            loaded->GetCurves(back.data(), nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(back, curve);
        }
    }
}

TEST(BandEqFilter, ShortPresetLoadsWhatItHasAndSaysSo)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto filter = kind.make();
        ASSERT_TRUE(filter->WriteParm("Short", "Amp", " 2 , 0.5,"));
        EXPECT_EQ(filter->LoadPreset("Short"), 1);
        std::vector<double> curve(std::size_t(filter->Values()), 99.0);
        filter->GetCurves(curve.data(), nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(curve[0], 60.0);
        EXPECT_EQ(curve[1], -60.0);
        for (std::size_t i = 2; i < curve.size(); ++i) EXPECT_EQ(curve[i], 0.0) << i;
    }
}

// The stereo output with nothing bypassed is converted apart from the general per-sample form;
// with the residue kept the general form runs on the same filtered values, so the two outputs add
// up to the input exactly when both truncate toward zero the same values (odd gains on every
// band, a raised output gain, 24-bit noise that stays inside the range).
TEST(BandEqFilter, StereoOutputAndKeptResidueAddUpToTheInput)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const TestAudio in =
            MakeTestAudio({SeededNoise(5003, 0.3, 21), SeededNoise(5003, 0.3, 22)}, 24);
        std::vector<TestAudio> outputs;
        for (bool residue : {false, true}) {
            auto filter = kind.make();
            auto curve = Curve(*filter);
            for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = double(int(i % 9) * 13 - 47);
            filter->SetCurves(curve.data(), nullptr, nullptr, nullptr, filter->Values());
            filter->SetKeepResidue(residue);
            FilterRunOptions options;
            options.blockLength = 2 * 777;
            const auto run = RunFilterOnAudio(*filter, in, TestFolder(), options);
            ASSERT_EQ(run.result, 0);
            outputs.push_back(run.output);
        }
        ASSERT_EQ(outputs[0].samples.size(), in.samples.size());
        ASSERT_EQ(outputs[1].samples.size(), in.samples.size());
        int changed = 0;
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            ASSERT_EQ(outputs[0].samples[i] + outputs[1].samples[i], in.samples[i]) << i;
            changed += outputs[0].samples[i] != in.samples[i];
        }
        EXPECT_GT(changed, int(in.samples.size()) / 2);
    }
}

TEST(BandEqFilter, ExtremeCurvesRunCleanly)
{
    const double extremes[] = {std::numeric_limits<double>::quiet_NaN(), 1e300,        -1e300,
                               std::numeric_limits<double>::infinity(),  2147483648.0, -5000};
    for (const Kind& kind : kKinds) {
        for (double value : extremes) {
            SCOPED_TRACE(testing::Message() << kind.name << " " << value);
            auto filter = kind.make();
            const auto curve = Curve(*filter, value, value);
            filter->SetCurves(curve.data(), nullptr, nullptr, nullptr, 1000);
            std::vector<double> back(std::size_t(filter->Values()));
            filter->GetCurves(back.data(), nullptr, nullptr, nullptr, nullptr);
            for (double v : back) EXPECT_TRUE(std::isfinite(v));
            const TestAudio in =
                MakeTestAudio({SeededNoise(3001, 0.5, 9), SeededNoise(3001, 0.5, 10)});
            const auto run = RunFilterOnAudio(*filter, in, TestFolder());
            EXPECT_EQ(run.result, 0);
            EXPECT_EQ(run.output.samples.size(), in.samples.size());
        }
    }
}

}  // namespace
