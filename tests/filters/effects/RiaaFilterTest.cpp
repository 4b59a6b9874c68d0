// tests/filters/effects/RiaaFilterTest.cpp — the phono preamplifier: settings with nothing to
// correct give the input back, the RIAA replay curve matches the analogue standard, the curve table
// picks the right correction and gain, tone, rumble, balance and mono do what their controls say,
// clipping is reported once.
#include "filters/effects/RiaaFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

// p0 hardware, p1 record, p2 volume, p3 balance, p4-p6 tone, p7 rumble, p8 mono, p9 tone on.
COvFilter::FilterParams PhonoParams(int hardware, int record, int volume = 0, int balance = 0,
                                    int bass = 0, int mids = 0, int treble = 0, int rumble = 0,
                                    int mono = 0, int tone = 1)
{
    // Volume and tone values are in tenths of a dB, so -60 means -6 dB. The defaults leave the
    // tone stage switched on but flat.
    return {hardware, record, volume, balance, bass, mids, treble, rumble, mono, tone, 0};
}

// Takes the filter by reference so that callers can ask it afterwards about its curve or clip
// flag. It uses EXPECT and not ASSERT because a fatal gtest assertion needs a function returning
// void; after a failure the caller therefore carries on with the output it gets.
TestAudio RunWhole(CRiaaFilter& filter, const TestAudio& in)
{
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples.size(), in.samples.size());
    return run.output;
}

TEST(RiaaFilter, NothingToCorrectGivesTheInputBack)
{
    struct IdentityCase {
        const char* name;
        COvFilter::FilterParams params;
    };
    // Four separate reasons for having nothing to do: the preamp already matches the record, a
    // line input makes the record type irrelevant, an acoustical record needs no curve on a flat
    // preamp, and the tone values are set but their switch is off.
    const IdentityCase cases[] = {
        {"riaa preamp, riaa record", PhonoParams(0, 0)},
        {"line input ignores the record", PhonoParams(2, 3)},
        {"flat preamp, acoustical", PhonoParams(1, 4)},
        {"tone controls off", PhonoParams(0, 0, 0, 0, 60, -60, 90, 0, 0, 0)},
    };
    for (const IdentityCase& c : cases) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", channels " << channels);
            CRiaaFilter filter;
            filter.SetParams(c.params);
            std::vector<std::vector<double>> data;
            for (int ch = 0; ch < channels; ++ch) data.push_back(SeededNoise(5001, 0.5, 5 + ch));
            const TestAudio in = MakeTestAudio(data);
            // No deviation is allowed, unlike in tests that let the result differ by one step.
            ExpectSameAudio(in, RunWhole(filter, in), 0);
        }
    }
}

// The analogue RIAA replay response (3180, 318 and 75 microseconds), in dB.
double RiaaReplayDb(double hz)
{
    // The response is evaluated at s = j * 2 * pi * f. The time constants put the corners near 50,
    // 500 and 2122 Hz. The result is not normalised: at 1000 Hz it is about -19.9 dB, so callers
    // subtract that value to compare shapes.
    const std::complex<double> s(0.0, 2 * M_PI * hz);
    const auto h = (1.0 + s * 318e-6) / ((1.0 + s * 3180e-6) * (1.0 + s * 75e-6));
    return 20 * std::log10(std::abs(h));
}

TEST(RiaaFilter, ReplayCurveFollowsTheStandard)
{
    struct CurveCase {
        int rate;
        // Highest tone to check at this rate; tones above it are left out of the probe signal.
        double topHz;
    };
    // 44.1 to 96 kHz use the fitted biquads; 22.05 kHz the designed section, which the bilinear
    // mapping bends near its Nyquist frequency.
    const CurveCase cases[] = {{44100, 16000}, {48000, 16000}, {96000, 20000}, {22050, 3000}};
    // 1000 Hz has to stay in the list and within each topHz, because the other levels are measured
    // relative to it.
    const double tones[] = {30, 50, 100, 300, 500, 1000, 2000, 3000, 6000, 10000, 16000, 20000};
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.rate);
        CRiaaFilter filter;
        // A flat preamp with a record type of 0 is the pairing that needs the full replay curve.
        filter.SetParams(PhonoParams(1, 0));
        // Whole cycles of every tone in the one-second window that is measured.
        std::vector<ToneSpec> probes;
        for (double hz : tones)
            if (hz <= c.topHz) probes.push_back({hz, 0.02});
        // Two seconds of sound: the first lets the filter settle and the second is measured. At
        // 0.02 per tone there is room for the bass lift, which at 30 Hz is about 18.6 dB above 1
        // kHz.
        const TestAudio in = MakeTestAudio({SumOfTones(probes, 2 * c.rate, c.rate)}, 24, c.rate);
        const TestAudio out = RunWhole(filter, in);
        // Subtracting the level at 1 kHz removes the overall gain, which differs between the
        // corrections, so the check concerns the shape alone.
        const double at1k = ToneGainDb(in, out, 1000, 0, c.rate, 2 * c.rate);
        for (const ToneSpec& t : probes) {
            const double measured = ToneGainDb(in, out, t.hz, 0, c.rate, 2 * c.rate) - at1k;
            EXPECT_NEAR(measured, RiaaReplayDb(t.hz) - RiaaReplayDb(1000), 0.5) << t.hz << " Hz";
        }
    }
}

TEST(RiaaFilter, CurveTablePicksTheCorrectionAndItsGain)
{
    using Curve = CRiaaFilter::Curve;
    // The rate matters in the two lp rows of the flat preamp: at 44.1 kHz the fixed replay filter
    // is used with its own gain, at 22.05 kHz a designed section with a gain of 10.
    struct TableCase {
        const char* name;
        int hardware, record, rate;
        Curve curve;
        double gain;
        bool fixed;
    };
    // clang-format off
    const TableCase cases[] = {
        {"riaa preamp, lp",         0, 0, 44100, Curve::kFlat,           1.0,         false},
        {"riaa preamp, columbia",   0, 1, 44100, Curve::kUndoThenRecord, 1.0,         false},
        {"riaa preamp, acoustical", 0, 4, 44100, Curve::kUndoRiaa,       0.1,         false},
        {"riaa preamp, 5",          0, 5, 44100, Curve::kUndoRiaa,       0.1,         false},
        {"flat preamp, lp 44.1k",   1, 0, 44100, Curve::kRiaaReplay,     0.237137371, true},
        {"flat preamp, lp 22.05k",  1, 0, 22050, Curve::kRecord,         10.0,        false},
        {"flat preamp, columbia",   1, 1, 44100, Curve::kRecord,         10.902,      false},
        {"flat preamp, american",   1, 2, 44100, Curve::kRecord,         9.1727593,   false},
        {"flat preamp, european",   1, 3, 44100, Curve::kRecord,         10.0,        false},
        {"flat preamp, acoustical", 1, 4, 44100, Curve::kFlat,           1.0,         false},
        {"line input, american",    2, 2, 44100, Curve::kFlat,           1.0,         false},
    };
    // clang-format on
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRiaaFilter filter;
        filter.SetParams(PhonoParams(c.hardware, c.record));
        // The sample rate arrives with the audio, so the choice of curve is checked after a run.
        // The noise is kept at 0.01 because several rows amplify about tenfold.
        RunWhole(filter, MakeTestAudio({SeededNoise(300, 0.01, 1)}, 16, c.rate));
        EXPECT_EQ(filter.CurrentCurve(), c.curve);
        EXPECT_DOUBLE_EQ(filter.CurveGain(), c.gain);
        EXPECT_EQ(filter.UsesFixedReplay(), c.fixed);
    }
    // A record type outside the table keeps the correction in use.
    CRiaaFilter filter;
    filter.SetParams(PhonoParams(0, 4));
    RunWhole(filter, MakeTestAudio({SeededNoise(300, 0.01, 1)}));
    // The same filter object is used on purpose: record type 9 has no entry, so the correction
    // chosen by the run before must remain, although the hardware setting has changed as well.
    filter.SetParams(PhonoParams(1, 9));
    RunWhole(filter, MakeTestAudio({SeededNoise(300, 0.01, 1)}));
    EXPECT_EQ(filter.CurrentCurve(), CRiaaFilter::Curve::kUndoRiaa);
}

TEST(RiaaFilter, ToneRumbleAndVolumeActWhereTheySay)
{
    // Most controls get a row where they act and a row where they must leave the level alone. A
    // setting of 120 stands for 12 dB, so the bass row expects 12 at 30 Hz and 0 at 5 kHz.
    struct ToneCase {
        const char* name;
        COvFilter::FilterParams params;
        double hz, gainDb, tolerance;
    };
    // clang-format off
    const ToneCase cases[] = {
        {"bass shelf",         PhonoParams(0, 0, 0, 0, 120),          30,    12.0, 0.6},
        {"bass leaves 5 kHz",  PhonoParams(0, 0, 0, 0, 120),          5000,   0.0, 0.3},
        {"mid peak",           PhonoParams(0, 0, 0, 0, 0, -90),       900,   -9.0, 0.3},
        {"treble shelf",       PhonoParams(0, 0, 0, 0, 0, 0, 120),    16000, 12.0, 0.6},
        {"treble leaves 50 Hz",PhonoParams(0, 0, 0, 0, 0, 0, 120),    50,     0.0, 0.3},
        {"volume",             PhonoParams(0, 0, -60),                1000,  -6.0, 0.05},
        {"rumble cuts 15 Hz",  PhonoParams(0, 0, 0, 0, 0, 0, 0, 1),   15,   -25.5, 1.0},
        {"rumble keeps 1 kHz", PhonoParams(0, 0, 0, 0, 0, 0, 0, 1),   1000,   0.0, 0.1},
    };
    // clang-format on
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRiaaFilter filter;
        filter.SetParams(c.params);
        // A tone of 0.1 raised by 12 dB reaches about 0.4, so no row comes near clipping.
        const TestAudio in = MakeTestAudio({SumOfTones({{c.hz, 0.1}}, 88200)}, 24);
        const TestAudio out = RunWhole(filter, in);
        // The second of the two seconds is measured, after the filters have settled; it holds
        // whole cycles even of the 15 Hz tone.
        EXPECT_NEAR(ToneGainDb(in, out, c.hz, 0, 44100, 88200), c.gainDb, c.tolerance);
    }
}

TEST(RiaaFilter, BalanceMutesOneSideAndMonoSumsBoth)
{
    // Different noise on each side, so that muting the wrong side or swapping the channels is
    // noticed.
    const auto left = SeededNoise(3000, 0.4, 1), right = SeededNoise(3000, 0.4, 2);
    const TestAudio in = MakeTestAudio({left, right}, 24);
    {
        CRiaaFilter filter;
        // Negative balance turns the left side down; at -100 it must be exactly silent while the
        // right side keeps its level.
        filter.SetParams(PhonoParams(0, 0, 0, -100));
        const TestAudio out = RunWhole(filter, in);
        EXPECT_EQ(RmsOf(out.Channel(0)), 0.0);
        EXPECT_NEAR(RmsOf(out.Channel(1)), RmsOf(in.Channel(1)), 1.0);
    }
    {
        CRiaaFilter filter;
        filter.SetParams(PhonoParams(0, 0, 0, 100));
        const TestAudio out = RunWhole(filter, in);
        EXPECT_NEAR(RmsOf(out.Channel(0)), RmsOf(in.Channel(0)), 1.0);
        EXPECT_EQ(RmsOf(out.Channel(1)), 0.0);
    }
    {
        CRiaaFilter filter;
        filter.SetParams(PhonoParams(0, 0, 0, 0, 0, 0, 0, 0, 1));
        const TestAudio out = RunWhole(filter, in);
        const auto l = out.Channel(0), r = out.Channel(1), inL = in.Channel(0), inR = in.Channel(1);
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i], r[i]);
            // Mono is the average, not the plain sum: 1000 and 500 give 750 on both sides. The
            // margin of one step covers rounding.
            EXPECT_NEAR(l[i], (inL[i] + inR[i]) / 2, 1.0);
        }
    }
}

TEST(RiaaFilter, ClippingIsReportedOnceToThePoll)
{
    CRiaaFilter filter;
    // 20 dB is a factor of ten, which takes the 0.5 tone to five times full scale.
    filter.SetParams(PhonoParams(0, 0, 200));  // +20 dB on a loud tone
    EXPECT_FALSE(filter.TakeClipFlag());
    RunWhole(filter, MakeTestAudio({SumOfTones({{440, 0.5}}, 4000)}));
    EXPECT_TRUE(filter.TakeClipFlag());
    // Reading the flag also clears it, so the second call in a row must return false.
    EXPECT_FALSE(filter.TakeClipFlag());
    // The same tone without the boost peaks at half of full scale; the flag staying false shows
    // that the earlier clipping does not linger.
    filter.SetParams(PhonoParams(0, 0, 0));
    RunWhole(filter, MakeTestAudio({SumOfTones({{440, 0.5}}, 4000)}));
    EXPECT_FALSE(filter.TakeClipFlag());
}

}  // namespace
