// tests/dialogs/filter/HumNoiseDialogsTest.cpp — the harmonic reject and dynamic noise windows
// offscreen: their controls drive the filter's parameters, presets come back into the controls, the
// HF gain range follows the enhancer mode, and the noise reduction the running filter reports from
// its own thread reaches the meter on the GUI thread.
#include "dialogs/filter/AnalogNoiseDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/NotchDlg.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"

#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QSpinBox>

#include <memory>
#include <thread>

namespace {

// Frequency is held in tenths of a hertz, so 500 shows as "50.0". The second half saves a preset,
// moves the controls elsewhere and reloads it, which proves both directions between window and
// filter.
TEST(HarmonicRejectWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CNotch>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CNotch::kType);
    dialog->Frequency()->SetValue(500);  // 50.0 Hz
    EXPECT_EQ(dialog->Frequency()->text().trimmed(), "50.0");
    dialog->Attenuation()->SetValue(40);
    dialog->Harmonics()->button(1)->click();
    dialog->KeepResidue()->click();
    dialog->MaxHarmonic()->setValue(12);  // sent at once
    // No ControlsToFilter() call comes before this read, unlike in the dynamic noise tests: the
    // values must have reached the filter through the controls' own handlers.
    auto p = dialog->GetFilter()->GetParams();
    EXPECT_EQ(p[0], 500);
    EXPECT_EQ(p[1], 40);
    EXPECT_EQ(p[2], 12);
    EXPECT_EQ(p[3], 1);
    EXPECT_EQ(p[4], 1);
    // The parameter array has eleven slots and this filter fills the first five; the rest must
    // stay zero.
    for (int i = 5; i < 11; ++i) EXPECT_EQ(p[size_t(i)], 0) << i;

    // The two calls signal success differently: SavePreset() gives 1, LoadPreset() gives 0.
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog mains 50"), 1);
    // Moving away from the saved values first keeps the later checks from passing on what the
    // controls already showed.
    dialog->Frequency()->SetValue(600);
    dialog->Harmonics()->button(0)->click();
    dialog->MaxHarmonic()->setValue(30);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog mains 50"), 0);
    // The preset was loaded into the filter directly, so the window has to be told to read the
    // parameters back.
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Frequency()->GetValue(), 500);
    EXPECT_EQ(dialog->MaxHarmonic()->value(), 12);
    EXPECT_EQ(dialog->Harmonics()->checkedId(), 1);
    EXPECT_TRUE(dialog->KeepResidue()->isChecked());
}

TEST(HarmonicRejectWindow, MaximumHarmonicOutsideOneToFiveHundredIsNotSent)
{
    auto dialog = OpenFilterWindow<CNotch>();
    ASSERT_NE(dialog, nullptr);
    dialog->MaxHarmonic()->setValue(40);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 40);
    // Zero lies below the range, so the filter keeps the 40 set before; starting from a nonzero
    // value tells a withheld change from a stored one.
    dialog->MaxHarmonic()->setValue(0);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 40);
    dialog->MaxHarmonic()->setValue(600);  // the box holds 500 at most
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 500);
}

TEST(DynamicNoiseWindow, ControlsDriveTheFilterParameters)
{
    auto dialog = OpenFilterWindow<CAnalogNoise>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CAnalogNoise::kType);
    dialog->Threshold()->SetValue(5000);
    dialog->FilterFreq()->SetValue(3000);
    dialog->Attack()->SetValue(15);
    dialog->Release()->SetValue(250);
    dialog->HfGain()->SetValue(-125);
    ASSERT_TRUE(dialog->ControlsToFilter());
    const auto p = dialog->GetFilter()->GetParams();
    // Slot 5 carries the HF gain in tenths of a decibel, so -125 is -12.5 dB; slot 6 is the
    // enhancer switch, off here.
    const std::array<int32_t, 11> expected{5000, 3000, 15, 250, 0, -125, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p[i], expected[i]) << i;
}

TEST(DynamicNoiseWindow, HfGainRangeFollowsTheEnhancerMode)
{
    auto dialog = OpenFilterWindow<CAnalogNoise>();
    ASSERT_NE(dialog, nullptr);
    dialog->Enhancer()->click();  // on: a boost of 0..10 dB
    EXPECT_EQ(dialog->HfGain()->GetMin(), 0);
    EXPECT_EQ(dialog->HfGain()->GetMax(), 100);
    dialog->HfGain()->SetValue(60);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[6], 1);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[5], 60);

    // The old gain of 60 would fall outside -900..0, hence the reset. The click alone must pass
    // both the mode and the zero gain to the filter, as nothing else sends them before the checks.
    dialog->Enhancer()->click();  // off: a cut down to -90 dB, gain back to 0
    EXPECT_EQ(dialog->HfGain()->GetMin(), -900);
    EXPECT_EQ(dialog->HfGain()->GetMax(), 0);
    EXPECT_EQ(dialog->HfGain()->GetValue(), 0);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[6], 0);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[5], 0);

    // -300 fits both the -900..0 range and the narrower -700..0 one set after a preset, so it must
    // survive the reload unchanged.
    dialog->HfGain()->SetValue(-300);
    ASSERT_TRUE(dialog->ControlsToFilter());
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog dull tape"), 1);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog dull tape"), 0);
    dialog->FilterToControls();  // after a preset: -70 dB..0
    EXPECT_EQ(dialog->HfGain()->GetMin(), -700);
    EXPECT_EQ(dialog->HfGain()->GetValue(), -300);
    EXPECT_FALSE(dialog->Enhancer()->isChecked());
}

TEST(DynamicNoiseWindow, NoiseReductionFromTheRunThreadReachesTheMeterOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CAnalogNoise>();
    ASSERT_NE(dialog, nullptr);
    // The meter rests at 1024 and falls by the reduction reported, so a full bar means no
    // reduction.
    EXPECT_EQ(dialog->Meter()->value(), 1024);
    IAnalogNoiseView* view = dialog.get();
    std::thread run([view] { view->ShowNoiseReduction(300); });
    // Joining first guarantees that the report has been made, so an unchanged meter shows it is
    // waiting in the queue rather than still to come.
    run.join();
    EXPECT_EQ(dialog->Meter()->value(), 1024);  // nothing touched the widget off its thread
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Meter()->value(), 1024 - 300);

    // Now called on the GUI thread, the report still goes through the posted events. 1024 - 5000
    // would be negative, so the meter stops at 1.
    view->ShowNoiseReduction(5000);  // out of range: clamped to the last level
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Meter()->value(), 1);
}

TEST(DynamicNoiseWindow, AReportQueuedForAClosedWindowIsDropped)
{
    auto dialog = OpenFilterWindow<CAnalogNoise>();
    ASSERT_NE(dialog, nullptr);
    // The report must still be pending when the window is destroyed; sending posted events between
    // these two steps would leave nothing to test.
    dialog->ShowNoiseReduction(10);
    dialog.reset();
    QCoreApplication::sendPostedEvents();  // must not touch the deleted meter (ASan)
    SUCCEED();
}

}  // namespace
