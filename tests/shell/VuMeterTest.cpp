// tests/shell/VuMeterTest.cpp — the level meter bar: fractions on both scales, the clip LED,
// the falling peak and the held maximum, the scale labels, painting, and the bar the program
// installs in its meter-bar host.
#include "shell/VuMeter.h"
#include "shell/VuMeterScale.h"

#include "TestApplication.h"
#include "engine/SampleLimits.h"
#include "engine/WaveIO.h"
#include "shell/MainFrame.h"
#include "shell/WavorCommandIds.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The fixture stores this same value in g_nFullScale, so levels computed here and the meter's own
// fractions share one reference.
constexpr int kFs = kNarrowFullScale;

// Turns decibels relative to full scale into a sample level: -20 dB is a tenth of kFs, -50 dB
// about 0.32 % of it. The cast truncates, so a level can lie just under the exact value, which is
// why fractions are compared with a tolerance.
int Db(double db)
{
    return int(kFs * std::pow(10.0, db / 20.0));
}

// A bar as the main frame sets it up, at its template's size.
struct MeterFixture {
    // The global full scale is set before any level reaches the meter. The level ids must be there
    // too: without them SetLevels is ignored and BarRect is empty, as
    // NothingHappensBeforeTheFrameSetsTheBarIds checks.
    explicit MeterFixture(bool log = false) : meter(log, true)
    {
        g_nFullScale = kFs;
        SetUpMeterBarControls(meter, kMeterLeftLevelId, kMeterRightLevelId, true);
        meter.resize(meter.sizeHint());
        meter.show();  // the resize reaches the bar now, not during a later grab
        QCoreApplication::processEvents();
    }
    CVuMeter meter;
};

}  // namespace

TEST(VuMeterScale, FractionsAreClampedToTheBar)
{
    struct Case {
        const char* name;
        int level;
        bool log;
        double fraction;
    };
    // clang-format off
    const Case cases[] = {
        {"linear full scale",        kFs,       false, 1.0},
        {"linear half",              kFs / 2,   false, 0.5},
        {"linear silence",           0,         false, 0.0},
        {"linear above full scale",  kFs + 255, false, 1.0},
        {"linear negative",          -5,        false, 0.0},
        {"dB -50 fills half",        Db(-50),   true,  0.5},
        {"dB -100 unlit",            Db(-100),  true,  0.0},
        {"dB -120 unlit",            Db(-120),  true,  0.0},
        {"dB silence is -inf",       0,         true,  0.0},
        {"dB full scale",            kFs,       true,  1.0},
        {"dB above full scale",      8388607,   true,  1.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dB rows describe a bar running evenly from -100 dB at the bottom to 0 dB at the top,
        // so -50 dB gives (100 - 50) / 100 = 0.5. Anything outside that span, including level 0
        // with its infinite negative value, is clamped to 0 or 1.
        EXPECT_NEAR(VuFraction(c.level, kFs, c.log), c.fraction, 1e-6);
    }
}

TEST(VuMeterScale, DecayDropsAPeakTo38PercentIn13SecondsAtAnyRate)
{
    for (int rate : {8000, 22050, 44100, 96000}) {
        SCOPED_TRACE(rate);
        // The decay factor applies once per block of 4096 samples. At 44100 Hz, 13 seconds hold
        // about 140 blocks, so the factor is about 0.9931; at 8000 Hz they hold only about 25, and
        // each block has to drop further.
        const double blocksIn13s = 13.0 * rate / 4096.0;
        EXPECT_NEAR(std::pow(VuDecay(rate), blocksIn13s), 0.38, 1e-12);
    }
    EXPECT_EQ(VuFallingPeak(1000, 2000, 0.5), 2000) << "a higher level raises it";
    // 1001 * 0.5 is 500.5; the odd start value is what tells truncation (500) from rounding up
    // (501).
    EXPECT_EQ(VuFallingPeak(1001, 10, 0.5), 500) << "else it decays, truncated";
}

TEST(VuMeterScale, DivisionsByBarHeightInTextHeights)
{
    // With text 10 high the limits lie at 35 and 10 text heights. Above 35 (351) the dB scale gets
    // 20 divisions and the linear one 15; exactly 35 (350) already falls back to 10. Exactly 10
    // (100) still gets 10, and 99 drops to 5 on both scales.
    struct Case {
        int height, text;
        bool log;
        int divisions;
    };
    // clang-format off
    const Case cases[] = {
        {351, 10, true, 20}, {351, 10, false, 15}, {350, 10, true, 10}, {100, 10, true, 10},
        {99, 10, true, 5},   {99, 10, false, 5},   {200, 10, false, 10},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(VuDivisions(c.height, c.text, c.log), c.divisions) << c.height << " " << c.log;
}

TEST(VuMeterScale, LabelTables)
{
    // A height of 205 does not divide evenly by 10: the spacing is cut to 20 pixels, so label 5
    // lies at 300 - 100 = 200. Labels start at the bottom with -100 and end at -10; 0 dB gets
    // none.
    const std::vector<VuLabel> log = VuLabels(true, 10, kFs, 300, 205);
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0].text, "-100");
    EXPECT_EQ(log[0].y, 300);
    EXPECT_EQ(log[5].text, "-50");
    EXPECT_EQ(log[5].y, 300 - 5 * 20);
    EXPECT_EQ(log[9].text, "-10");

    // Linear: 0.1 % of full scale, then a tenth of full scale more each step, in dB rounded
    // toward zero to half decibels; one decimal above -10 dB.
    const std::vector<VuLabel> linear = VuLabels(false, 10, kFs, 300, 200);
    // Step 4 is about 0.4 of full scale, just above -8 dB, and is cut to -7.5; step 9 is about
    // 0.9, near -0.9 dB, and is cut to -0.5.
    const char* expected[] = {"-60",  "-20",  "-14",  "-10",  "-7.5",
                              "-6.0", "-4.0", "-3.0", "-1.5", "-0.5"};
    ASSERT_EQ(linear.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(linear[size_t(k)].text, expected[k]) << k;
        EXPECT_EQ(linear[size_t(k)].y, 300 - k * 20);
    }
}

TEST(VuMeter, ClipLedLightsAbove99PercentOfTheBar)
{
    // The limit applies to the lit fraction of the bar, not to the amplitude, so it depends on the
    // scale. On the dB scale 99 % of the bar is -1 dB: -0.9 dB fills 0.991 and lights the LED,
    // -1.1 dB fills 0.989 and does not. Either channel is enough, and exactly 99 % stays dark.
    struct Case {
        const char* name;
        bool log;
        int left, right;
        bool lit;
    };
    // clang-format off
    const Case cases[] = {
        {"linear 99.5 % left",   false, int(kFs * 0.995), 0, true},
        {"linear 99.5 % right",  false, 0, int(kFs * 0.995), true},
        {"linear 99 % exactly",  false, int(kFs * 0.99) , 0, false},
        {"linear over full",     false, 8388607, 0, true},
        {"dB -0.9",              true,  Db(-0.9), 0, true},
        {"dB -1.1",              true,  Db(-1.1), 0, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new meter for each case keeps a LED lit by one row from still flashing in the next.
        MeterFixture f(c.log);
        ASSERT_NE(f.meter.Led(), nullptr);
        f.meter.SetLevels(c.left, c.right, 44100, 0);
        EXPECT_EQ(f.meter.Led()->IsFlashing(), c.lit);
        if (c.lit) {
            EXPECT_EQ(f.meter.Led()->FlashPeriod(), 2000);
        }
    }
}

TEST(VuMeter, PeaksFallMaximaHoldAndResetRestartsThem)
{
    MeterFixture f;
    f.meter.SetLevels(4000000, 2000000, 44100, 0);
    const double decay = VuDecay(44100);
    // The left level drops, so its peak decays by one block to about 3.97 million while the
    // maximum keeps 4000000. The right level rises above its decayed peak, so peak and maximum
    // both take 3000000.
    f.meter.SetLevels(1000, 3000000, 44100, 0);
    EXPECT_EQ(f.meter.LevelLeft(), 1000);
    EXPECT_EQ(f.meter.PeakLeft(), int(4000000 * decay));
    EXPECT_EQ(f.meter.PeakRight(), 3000000);
    EXPECT_EQ(f.meter.MaxLeft(), 4000000);
    EXPECT_EQ(f.meter.MaxRight(), 3000000);
    EXPECT_DOUBLE_EQ(f.meter.Decay(), decay);

    f.meter.Reset();
    EXPECT_EQ(f.meter.MaxLeft(), 0);
    EXPECT_EQ(f.meter.PeakRight(), 0);
    EXPECT_EQ(f.meter.LevelLeft(), 0);
    f.meter.SetLevels(500, 600, 48000, 0);
    EXPECT_EQ(f.meter.MaxLeft(), 500) << "maxima restart from the next block";
    EXPECT_EQ(f.meter.MaxRight(), 600);
}

TEST(VuMeter, AfterStopTheBarsRestAtZeroAndTheMaximaStay)
{
    MeterFixture f;
    f.meter.SetLevels(4000000, 2000000, 44100, 0);
    f.meter.Repaint();  // what the transport calls when the playback stops
    EXPECT_EQ(f.meter.LevelLeft(), 0);
    EXPECT_EQ(f.meter.LevelRight(), 0);
    // Repaint clears levels and peaks but leaves the maxima readable after playback, whereas Reset
    // clears the maxima as well.
    EXPECT_EQ(f.meter.PeakLeft(), 0);
    EXPECT_EQ(f.meter.MaxLeft(), 4000000);
    EXPECT_EQ(f.meter.MaxRight(), 2000000);
}

TEST(VuMeter, NothingHappensBeforeTheFrameSetsTheBarIds)
{
    // Built without MeterFixture, so SetUpMeterBarControls has not run for this meter.
    CVuMeter meter(false, true);
    meter.SetLevels(4000000, 4000000, 44100, 0);
    EXPECT_EQ(meter.MaxLeft(), 0);
    EXPECT_TRUE(meter.BarRect(false).isEmpty());
}

TEST(VuMeter, PaintsTheLitShareOfEachBar)
{
    for (bool log : {false, true}) {
        SCOPED_TRACE(log ? "dB" : "linear");
        MeterFixture f(log);
        // Each scale gets the level that fills half of its bar, so the same sample points serve
        // both: a quarter of the height from the bottom is lit, a quarter from the top is not.
        // Limits of 100 and 60 leave a gap between the lit and unlit greys.
        f.meter.SetLevels(log ? Db(-50) : kFs / 2, 0, 44100, 0);
        const QImage image = f.meter.grab().toImage();
        const QRect left = f.meter.BarRect(false);
        const QRect right = f.meter.BarRect(true);
        const int x = left.center().x();
        const auto brightness = [&](int px, int py) { return qGray(image.pixel(px, py)); };
        // Lower half lit, upper half unlit; the right bar (level 0) unlit throughout.
        EXPECT_GT(brightness(x, left.bottom() - left.height() / 4), 100);
        EXPECT_LT(brightness(x, left.top() + left.height() / 4), 60);
        EXPECT_LT(brightness(right.center().x(), right.bottom() - right.height() / 4), 60);
    }
}

TEST(VuMeter, SetScaleSwitchesTheFraction)
{
    MeterFixture f(false);
    f.meter.SetLevels(Db(-50), 0, 44100, 0);
    const QRect bar = f.meter.BarRect(false);
    const int x = bar.center().x();
    // -50 dB is only about 0.3 % of a linear bar but half of a dB bar. No new level is sent after
    // SetScale, so the second picture also shows that the meter redraws the level it already
    // holds.
    const int y = bar.bottom() - bar.height() / 4;  // lit at -50 dB on the dB scale only
    EXPECT_LT(qGray(f.meter.grab().toImage().pixel(x, y)), 60);
    f.meter.SetScale(1);
    EXPECT_TRUE(f.meter.LogScale());
    EXPECT_GT(qGray(f.meter.grab().toImage().pixel(x, y)), 100);
}

TEST(VuMeter, TheProgramInstallsItAsMeterBarResetHookAndSink)
{
    auto app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    auto* meter = qobject_cast<CVuMeter*>(frame->MeterBarHost()->widget());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(g_pVuMeter, meter);
    EXPECT_NE(meter->Led(), nullptr);
    ASSERT_TRUE(frame->Hooks().resetMeter);
    // Gives the maximum a value other than 0, so that the zero after the reset command proves the
    // command reached this meter.
    meter->SetLevels(3000000, 3000000, 44100, 0);
    EXPECT_TRUE(frame->TriggerCommand(AppCmd::kMeterReset));
    EXPECT_EQ(meter->MaxLeft(), 0);
    app->SetVuScale(1);
    EXPECT_TRUE(meter->LogScale());
    EndTestApplication(app);
    // The meter goes with the program, so the global pointer has to be cleared with it; the local
    // pointer must not be used from here on either.
    EXPECT_EQ(g_pVuMeter, nullptr);
}
