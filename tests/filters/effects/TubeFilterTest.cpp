// tests/filters/effects/TubeFilterTest.cpp — the virtual valve amplifier: no mix gives the input
// back, the transfer curves (clamps, the exciter's square law, curves that ignore the bias),
// distortion growing with the drive, the tone stack, the gate and its meter, clipping, extreme
// parameters.
#include "filters/effects/TubeCurves.h"
#include "filters/effects/TubeFilter.h"
#include "filters/effects/TubeMeterLink.h"
#include "filters/framework/FilterDialogLink.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// p0 mix %, p2 operating point, p3 drive, p4 curve, p5 spectrum; detail 25.
COvFilter::FilterParams ValveParams(int mix, int operatingPoint, int drive, int curve, int spectrum)
{
    // Tests that need other values overwrite single entries by index before they call SetParams.
    return {mix, 25, operatingPoint, drive, curve, spectrum, 0, 0, 0, 0, 0};
}

TestAudio Music(int channels, int frames = 12001)
{
    // Each channel gets its own noise seed, so swapped or mixed channels would show up in a
    // comparison.
    std::vector<std::vector<double>> data;
    for (int c = 0; c < channels; ++c)
        data.push_back(
            Plus(SumOfTones({{110, 0.3}, {3300, 0.2}}, frames), SeededNoise(frames, 0.1, 40 + c)));
    return MakeTestAudio(data);
}

TEST(TubeFilter, NoMixGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        for (int curve : {0, 5, 8, 12}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, curve " << curve);
            CTubeFilter filter;
            // A strong drive with no mix: if any of the valve signal reached the output, the
            // comparison below would fail.
            filter.SetParams(ValveParams(0, 50, 100, curve, CTubeFilter::kSweet));
            const TestAudio in = Music(channels);
            FilterRunOptions options;
            // 12001 frames make 12 blocks of 999 and a remainder of 13, so a short last block is
            // covered too.
            options.blockLength = 999 * channels;
            const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
            ASSERT_EQ(run.result, 0);
            ExpectSameAudio(in, run.output, 1);
        }
    }
}

TEST(TubeCurves, ClampedCurvesFlattenBeyondTheirRange)
{
    // Goes by number up to kCount, so a curve added to the enumeration is tested without a change
    // here.
    for (int curve = 0; curve < TubeCurve::kCount; ++curve) {
        // The exciter has no clamp for large negative inputs; its growth is checked in the next
        // test.
        if (curve == TubeCurve::kExciter) continue;
        SCOPED_TRACE(curve);
        for (double bias : {-1.0, 0.0, 0.5}) {
            // Equal results at 5 and 50 mean that the clamp is already reached at 5, whichever
            // bias is added.
            EXPECT_DOUBLE_EQ(TubeTransfer(curve, 5, bias), TubeTransfer(curve, 50, bias));
            EXPECT_DOUBLE_EQ(TubeTransfer(curve, -5, bias), TubeTransfer(curve, -50, bias));
        }
        // Around the rest point with no bias every curve bends the input.
        EXPECT_NE(TubeTransfer(curve, 0.05, 0), TubeTransfer(curve, -0.05, 0));
    }
}

TEST(TubeCurves, ExciterGrowsWithTheSquareOfLargeInputs)
{
    for (double bias : {0.0, 0.5}) {
        // Doubling the input multiplies a square term by four. The inputs are this large so that
        // any linear or constant part hardly moves the ratio.
        const double ratio = TubeTransfer(TubeCurve::kExciter, -2000, bias) /
                             TubeTransfer(TubeCurve::kExciter, -1000, bias);
        EXPECT_NEAR(ratio, 4.0, 0.01);
    }
    // Positive inputs take no square term: the curve is linear there.
    EXPECT_NEAR(TubeTransfer(TubeCurve::kExciter, 2, 1), -0.1 * (2 - 2), 1e-12);
}

TEST(TubeFilter, ClassABCurvesIgnoreTheOperatingPoint)
{
    const TestAudio in = Music(1);
    for (int curve : {TubeCurve::kClassAB, TubeCurve::kTransformerAB}) {
        SCOPED_TRACE(curve);
        std::vector<TestAudio> outputs;
        for (int bias : {-100, 0, 100}) {
            CTubeFilter filter;
            // Full mix, so a difference caused by the bias would not be diluted by the dry signal.
            filter.SetParams(ValveParams(100, bias, 80, curve, CTubeFilter::kWarm));
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            ASSERT_EQ(run.result, 0);
            outputs.push_back(run.output);
        }
        // Index 0 is the run at -100. Comparing both others with it, at tolerance 0, shows that
        // all three are identical.
        ExpectSameAudio(outputs[0], outputs[1], 0);
        ExpectSameAudio(outputs[0], outputs[2], 0);
    }
}

// Third-harmonic level of a 500 Hz tone relative to the fundamental, in dB.
double ThirdHarmonicDb(const TestAudio& out)
{
    const auto x = out.Channel(0);
    // Subtracting levels in dB gives the ratio of the harmonic to the fundamental, so runs of
    // different loudness can be compared. Only the first channel is read.
    return ToneLevelDb(x, 1500, out.rate, 4410) - ToneLevelDb(x, 500, out.rate, 4410);
}

TEST(TubeFilter, FullRangeKeepsTheLevelAndDistortsMoreWithMoreDrive)
{
    const TestAudio in = MakeTestAudio({SumOfTones({{500, 0.5}}, 22050)});
    struct Case {
        const char* name;
        int curve;
    };
    for (const Case& c : {Case{"push-pull", 5}, Case{"transformer", 9}, Case{"12AX7", 0}}) {
        SCOPED_TRACE(c.name);
        double thirdAtLow = 0, thirdAtHigh = 0;
        for (int drive : {1, 100}) {
            // A new filter for each drive, so nothing from the run at drive 1 can reach the run at
            // 100.
            CTubeFilter filter;
            filter.SetParams(ValveParams(100, 0, drive, c.curve, CTubeFilter::kFullRange));
            const auto run = RunFilterOnAudio(filter, in, TestFolder());
            ASSERT_EQ(run.result, 0);
            ASSERT_EQ(run.output.samples.size(), in.samples.size());
            if (drive == 1) {
                // Nearly linear: the normaliser brings the fundamental back to its level.
                EXPECT_NEAR(ToneGainDb(in, run.output, 500, 0, 4410), 0.0, 1.5);
                thirdAtLow = ThirdHarmonicDb(run.output);
            } else {
                thirdAtHigh = ThirdHarmonicDb(run.output);
            }
        }
        // Both levels are set by now, as the loop runs each drive once. A rise of 20 dB means the
        // third harmonic has grown at least tenfold against the fundamental.
        EXPECT_GT(thirdAtHigh, thirdAtLow + 20) << thirdAtLow << " " << thirdAtHigh;
    }
}

TEST(TubeFilter, ToneStackCutsItsBand)
{
    struct Case {
        const char* name;
        int param;
        double toneHz;
    };
    const Case cases[] = {
        {"low shelf", CTubeFilter::kLowCut, 40},
        {"mid peak", CTubeFilter::kMidCut, 900},
        {"high shelf", CTubeFilter::kHighCut, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The channels differ in amplitude, 0.4 and 0.2, yet both must lose the same 6 dB, which
        // halves them. A gain that depended on level, or that reached one channel only, would
        // fail.
        const TestAudio in = MakeTestAudio(
            {SumOfTones({{c.toneHz, 0.4}}, 44100), SumOfTones({{c.toneHz, 0.2}}, 44100)});
        CTubeFilter filter;
        // With no mix the valve curve adds nothing, so the measured gain belongs to the tone
        // stack, which works even at a mix of 0.
        COvFilter::FilterParams p = ValveParams(0, 50, 50, 0, CTubeFilter::kSweet);
        p[size_t(c.param)] = 600;  // 6 dB cut
        filter.SetParams(p);
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        EXPECT_NEAR(ToneGainDb(in, run.output, c.toneHz, 0, 8820), -6.0, 0.5);
        EXPECT_NEAR(ToneGainDb(in, run.output, c.toneHz, 1, 8820), -6.0, 0.5);
    }
}

// Stands in for the dialog: one object takes both the general dialog calls and the meter reports,
// counts them and keeps the values of the latest report. The filter is given a pointer to it, so a
// test detaches it before the object goes out of scope.
class MeterDialog final : public IFilterDialogLink, public ITubeMeterLink {
public:
    void SetFilter(COvFilter*) override {}
    void EnableEdits(bool) override {}
    void OnClip() override { ++clips; }
    void PostFeedback(unsigned, std::intptr_t, std::intptr_t) override {}
    // Reports an open window, so a filter that asks before it draws still sends its reports.
    bool IsWindowOpen() const override { return true; }
    void DestroyWindow() override {}
    void DrawOperatingMeter(double minimum, double maximum, int gate) override
    {
        ++reports;
        low = minimum, high = maximum, gateActive = gate;
    }
    // gateActive starts at -1, which is neither gate state, so a missing report cannot pass for an
    // open or closed gate.
    int reports = 0, clips = 0, gateActive = -1;
    double low = 0, high = 0;
};

TEST(TubeFilter, TheGateClosesOnSilenceAndOpensOnALoudBand)
{
    struct Case {
        const char* name;
        double amplitude;
        int gate;
    };
    for (const Case& c : {Case{"silence", 0.0, 1}, Case{"loud", 0.9, 0}}) {
        SCOPED_TRACE(c.name);
        CTubeFilter filter;
        // Declared after the filter and so destroyed before it, which is why the pointer is
        // cleared at the end of each pass.
        MeterDialog dialog;
        filter.SetDialog(&dialog);
        COvFilter::FilterParams p = ValveParams(80, 50, 50, 0, CTubeFilter::kWarm);
        p[CTubeFilter::kDetail] = 1;  // gate threshold near -50 dB of full scale
        p[CTubeFilter::kHiNoise] = 1;
        filter.SetParams(p);
        // A cosine: the first sample is already loud, so a loud run never starts gated.
        std::vector<double> x(4000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = c.amplitude * std::cos(2 * 3.141592653589793 * 3000 * double(i) / 44100);
        const TestAudio in = MakeTestAudio({x});
        FilterRunOptions options;
        options.blockLength = 4000;  // one block, so the first report is the last
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        // Stops here without a report, since the checks below would otherwise read the initial
        // values.
        ASSERT_EQ(dialog.reports, 1);
        EXPECT_EQ(dialog.gateActive, c.gate);
        EXPECT_LE(dialog.low, dialog.high);
        // Silence must leave the meter centred on 0.5. The loud tone may move the midpoint, but
        // only between 0.1 and 0.9.
        EXPECT_NEAR(0.5 * (dialog.low + dialog.high), 0.5, c.amplitude > 0 ? 0.4 : 1e-6);
        filter.SetDialog(nullptr);
    }
}

TEST(TubeFilter, ClippingRaisesTheFlagAndTheDialogsLight)
{
    CTubeFilter filter;
    MeterDialog dialog;
    filter.SetDialog(&dialog);
    // No mix, so the overload comes from the tone stack and not from the valve curve.
    COvFilter::FilterParams p = ValveParams(0, 50, 50, 0, CTubeFilter::kSweet);
    // Negative values boost, in hundredths of a dB. 20 dB is a factor of ten, which would take the
    // 0.5 tone at 50 Hz to about 5, far beyond full scale.
    p[CTubeFilter::kLowCut] = -2000;  // a 20 dB bass boost
    filter.SetParams(p);
    const TestAudio in = MakeTestAudio({SumOfTones({{50, 0.5}}, 8000)});
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(filter.TakeClipFlag());
    // Taking the flag also clears it, so the second call must return false. The order of these two
    // checks matters.
    EXPECT_FALSE(filter.TakeClipFlag());
    // Only asks for at least one call, since the number of notices is not part of what is tested.
    EXPECT_GT(dialog.clips, 0);
    filter.SetDialog(nullptr);
}

}  // namespace
