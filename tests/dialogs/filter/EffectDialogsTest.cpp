// tests/dialogs/filter/EffectDialogsTest.cpp — the reverb, echo, phono preamp and dynamics windows
// offscreen: their controls drive the filter, presets and the filter's values come back into the
// controls, the enabling rules follow the switches, and clip lights and meters fed by a running
// filter change only on the GUI thread.
#include "dialogs/filter/CompressorDlg.h"
#include "dialogs/filter/EchoDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/GainMeter.h"
#include "dialogs/filter/PhonoPreampDlg.h"
#include "dialogs/filter/ReverbDlg.h"
#include "filters/effects/RiaaFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

#include <memory>
#include <thread>

namespace {

using Params = COvFilter::FilterParams;

// Edits hold tenths of a dB for the gain, so -55 reads "-5.5". Parameters run mix, decay, room
// size, reflections, early level, gain, which is not the order the test sets them in.
TEST(ReverbWindow, ControlsDriveTheFilterAndAPresetGainOutOfRangeShowsZero)
{
    auto dialog = OpenFilterWindow<CReverb>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CReverb::kType);
    dialog->Mix()->SetValue(30);
    dialog->Decay()->SetValue(80);
    dialog->EarlyLevel()->SetValue(20);
    dialog->Gain()->SetValue(-55);
    EXPECT_EQ(dialog->Gain()->text().trimmed(), "-5.5");
    // The two group clicks come last and no ControlsToFilter follows, so by then the filter must
    // already hold the edits' values as well as the chosen button ids.
    dialog->RoomSize()->button(2)->click();
    dialog->Reflections()->button(1)->click();
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{30, 80, 2, 1, 20, -55, 0, 0, 0, 0, 0}));

    // The gain of 250 is put straight into the filter and travels through a saved preset, past the
    // window's edit. Saving returns 1 on success and loading returns 0.
    dialog->GetFilter()->SetParams({40, 50, 3, 2, 60, 250, 0, 0, 0, 0, 0});  // +25 dB
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog cathedral"), 1);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog cathedral"), 0);
    dialog->FilterToControls();
    // An unusable preset gain falls back to 0 dB instead of being held at the nearest end of the
    // range; the other values of the same preset still arrive unchanged.
    EXPECT_EQ(dialog->Gain()->GetValue(), 0);
    EXPECT_EQ(dialog->RoomSize()->checkedId(), 3);
    EXPECT_EQ(dialog->Reflections()->checkedId(), 2);
    EXPECT_EQ(dialog->Mix()->GetValue(), 40);
}

TEST(ReverbWindow, AFirstRunIsHeard)
{
    // Fresh settings: the window and its filter start at the window's defaults, and a click
    // run through them comes out with a reverberant tail.
    auto dialog = OpenFilterWindow<CReverb>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->InitDialog());
    EXPECT_EQ(dialog->Mix()->GetValue(), 50);
    EXPECT_EQ(dialog->Decay()->GetValue(), 55);
    EXPECT_EQ(dialog->EarlyLevel()->GetValue(), 50);
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{50, 55, 0, 0, 50, 0, 0, 0, 0, 0, 0}));

    // A single sample of 0.8 at frame 100 in otherwise silent input, so sound found much later can
    // come from the reverb alone.
    std::vector<double> click(22050, 0.0);
    click[100] = 0.8;
    const TestAudio in = MakeTestAudio({click});
    const auto run = RunFilterOnAudio(*dialog->GetFilter(), in, TestFolder());
    ASSERT_EQ(run.result, 0);
    // The run keeps the input's length, so the tail has to be heard inside the 22050 frames.
    ASSERT_EQ(run.output.Frames(), in.Frames());
    const std::vector<double> out = run.output.Channel(0);
    // Measuring starts at frame 2000, 1900 frames after the click. At half mix the dry click is
    // still in the output, and starting this late keeps it from passing for a tail.
    EXPECT_GT(RmsOf(out, 2000, 12000), 1.0) << "a tail after the click";
}

TEST(ReverbWindow, ClipFeedbackLightsTheLedOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CReverb>();
    ASSERT_NE(dialog, nullptr);
    IFilterDialogLink* link = dialog.get();
    // OnClip is called from a second thread, as a running filter would do. Joining before the
    // checks means the call has finished, so a dark LED afterwards shows that the report was
    // queued and not merely late.
    std::thread run([link] { link->OnClip(); });
    run.join();
    EXPECT_FALSE(dialog->Overload()->IsFlashing());  // nothing touched the LED off its thread
    // Delivers the queued report on this thread; without it the LED would stay dark, as no event
    // loop runs in the test.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialog->Overload()->IsFlashing());
    EXPECT_EQ(dialog->Overload()->FlashPeriod(), CReverb::kClipFlashMs);
}

TEST(EchoWindow, AFirstOpeningShowsEchoesThatAreHeard)
{
    auto dialog = OpenFilterWindow<CEchoDlg>();
    ASSERT_NE(dialog, nullptr);
    const auto p = dialog->GetFilter()->GetParams();
    EXPECT_EQ(p[0], 300);  // 0.03 s
    EXPECT_EQ(p[1], 65);
    EXPECT_EQ(p[4], 50);  // half wet: a first run is not an unchanged copy
}

// Delays are counted in tenths of a millisecond: 2500 reads "0.2500" seconds. Parameters 6 to 9
// are the mode, low pass, high pass and invert.
TEST(EchoWindow, ControlsDriveTheFilterAndDelaysAreClampedWhenRead)
{
    auto dialog = OpenFilterWindow<CEchoDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->Delay1()->SetValue(2500);
    EXPECT_EQ(dialog->Delay1()->text().trimmed(), "0.2500");
    dialog->Level1()->SetValue(40);
    // Writing text leaves an out-of-range entry in the edit, and reading it holds the delay at 5
    // s, which is 50000 units.
    dialog->Delay2()->setText("9.0000");  // above 5 s
    dialog->Level2()->SetValue(30);
    dialog->Mix()->SetValue(70);
    dialog->Feedback()->SetValue(25);
    dialog->Mode()->setCurrentIndex(2);
    dialog->LowPass()->click();
    dialog->Invert()->click();
    EXPECT_EQ(dialog->GetFilter()->GetParams(),
              (Params{2500, 40, 50000, 30, 70, 25, 2, 1, 0, 1, 0}));
    // This is a tenth of one unit. Reading raises it to the smallest delay, 1, so the filter never
    // gets a delay of 0 from this edit.
    dialog->Delay2()->setText("0.00001");  // below 0.1 ms
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 1);

    dialog->GetFilter()->SetParams({100, 10, 200, 20, 30, 40, 3, 0, 1, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Mode()->currentIndex(), 3);
    EXPECT_TRUE(dialog->HighPass()->isChecked());
    EXPECT_FALSE(dialog->LowPass()->isChecked());
    EXPECT_EQ(dialog->Delay2()->GetValue(), 200);
}

TEST(EchoWindow, ClipFeedbackLightsTheLedOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CEchoDlg>();
    ASSERT_NE(dialog, nullptr);
    // Called on the GUI thread this time, yet the LED is still dark on the next line: the report
    // is queued whichever thread it comes from.
    dialog->OnClip();
    EXPECT_FALSE(dialog->Overload()->IsFlashing());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Overload()->FlashPeriod(), CEchoDlg::kClipFlashMs);
}

TEST(PhonoPreampWindow, ControlsDriveTheFilterAndLineInputGreysTheRecordTypes)
{
    auto dialog = OpenFilterWindow<CPhonoPreampDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->RecordType()->button(2)->click();
    dialog->Volume()->SetValue(-35);
    dialog->Balance()->SetValue(-20);
    // The balance counts in hundredths, so -20 is shown as -0.20.
    EXPECT_EQ(dialog->Balance()->text().trimmed(), "-0.20");
    dialog->Treble()->SetValue(45);
    dialog->Mono()->click();
    dialog->Hardware()->button(2)->click();
    // Line input greys the record types but does not clear the choice: the chosen type 2 is still
    // among the parameters checked next.
    for (QAbstractButton* b : dialog->RecordType()->buttons()) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{2, 2, -35, -20, 0, 0, 45, 0, 1, 1, 0}));

    dialog->Hardware()->button(1)->click();
    for (QAbstractButton* b : dialog->RecordType()->buttons()) EXPECT_TRUE(b->isEnabled());
}

TEST(PhonoPreampWindow, ToneSwitchOffGreysTheEditsButTheSlidersStillSend)
{
    auto dialog = OpenFilterWindow<CPhonoPreampDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->ToneControls()->click();  // off
    EXPECT_FALSE(dialog->Bass()->isEnabled());
    EXPECT_TRUE(dialog->BassSlider()->isEnabled());
    // Setting the value from code works on a greyed edit, and ControlsToFilter reads it regardless
    // of its state. The bass therefore reaches the filter as -60 while the tone switch is sent as
    // 0.
    dialog->Bass()->SetValue(-60);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CRiaaFilter::kBass], -60);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CRiaaFilter::kTone], 0);

    // Parameter 9 is the tone switch. Setting it in the filter and refreshing the window must
    // bring the enabled state back too, not just the values.
    dialog->GetFilter()->SetParams({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    dialog->FilterToControls();
    EXPECT_TRUE(dialog->Bass()->isEnabled());
}

TEST(PhonoPreampWindow, ClipPollFlashesTheLightAfterTheFilterClipped)
{
    auto dialog = OpenFilterWindow<CPhonoPreampDlg>();
    ASSERT_NE(dialog, nullptr);
    // Polling before a run finds no clip to report, so the light must stay dark.
    dialog->PollClip();
    EXPECT_FALSE(dialog->Overload()->IsFlashing());
    dialog->Volume()->SetValue(200);
    ASSERT_TRUE(dialog->ControlsToFilter());
    // The filter is run directly and not through the window, so the window's poll timer is not
    // started and the test polls by hand. The tone peaks at 0.6, leaving the raised volume to
    // cause the clipping.
    const auto run = RunFilterOnAudio(
        *dialog->GetFilter(), MakeTestAudio({SumOfTones({{440, 0.6}}, 3000)}), TestFolder());
    ASSERT_EQ(run.result, 0);
    dialog->PollClip();
    EXPECT_EQ(dialog->Overload()->FlashPeriod(), CPhonoPreampDlg::kClipFlashMs);
    EXPECT_FALSE(dialog->IsPolling());  // the timer runs only during a run
}

TEST(DynamicsWindow, ControlsDriveTheFilterAndSwitchesFollowTheEnablingRules)
{
    auto dialog = OpenFilterWindow<CCompressor>();
    ASSERT_NE(dialog, nullptr);
    dialog->Threshold()->SetValue(-255);
    dialog->Ratio()->SetValue(40);
    dialog->Attack()->SetValue(15);
    dialog->Release()->SetValue(75);
    dialog->OutputLevel()->SetValue(30);
    dialog->ExpanderThreshold()->SetValue(-450);
    dialog->ExpanderRatio()->SetValue(25);
    dialog->Frequency()->SetValue(6000);
    ASSERT_TRUE(dialog->ControlsToFilter());
    // Expander off: its controls grey, their values still go to the filter.
    EXPECT_FALSE(dialog->ExpanderThreshold()->isEnabled());
    // Release comes second here, before ratio and attack, so the order differs from the calls
    // above. The zeros at 5, 6 and 9 are the switches, still off.
    EXPECT_EQ(dialog->GetFilter()->GetParams(),
              (Params{-255, 75, 40, 15, 30, 0, 0, -450, 25, 0, 6000}));

    dialog->DeEsser()->click();
    EXPECT_FALSE(dialog->Alc()->isEnabled());
    EXPECT_TRUE(dialog->Frequency()->isEnabled());
    // The second click turns the de-esser off again. This has to come first, because Qt ignores
    // click() on a disabled button and the ALC is greyed while the de-esser is on.
    dialog->DeEsser()->click();
    dialog->Alc()->click();
    EXPECT_FALSE(dialog->DeEsser()->isEnabled());
    EXPECT_FALSE(dialog->Frequency()->isEnabled());
    dialog->Expander()->click();
    EXPECT_TRUE(dialog->ExpanderThreshold()->isEnabled());
    const auto p = dialog->GetFilter()->GetParams();
    EXPECT_EQ(p[CCompressorFilter::kAlc], 1);
    EXPECT_EQ(p[CCompressorFilter::kDeEsser], 0);
    EXPECT_EQ(p[CCompressorFilter::kExpander], 1);
}

TEST(DynamicsWindow, GainsFromTheRunThreadReachTheMetersOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CCompressor>();
    ASSERT_NE(dialog, nullptr);
    ICompressorView* view = dialog.get();
    std::thread run([view] { view->ShowGains(0.25, 0.5, true); });
    run.join();
    // A gain of 1.0 means no reduction, the meter's state before the queued report is delivered.
    EXPECT_DOUBLE_EQ(dialog->CompressorMeter()->Gain(), 1.0);
    EXPECT_FALSE(dialog->Clip()->IsFlashing());
    QCoreApplication::sendPostedEvents();
    EXPECT_DOUBLE_EQ(dialog->CompressorMeter()->Gain(), 0.25);
    EXPECT_DOUBLE_EQ(dialog->ExpanderMeter()->Gain(), 0.5);
    EXPECT_EQ(dialog->Clip()->FlashPeriod(), CCompressor::kClipFlashMs);

    dialog->ShowGains(0.1, 0.1, false);
    // The window goes while a report is still queued. Qt discards events posted to a destroyed
    // object, so delivery must not reach the dead meters.
    dialog.reset();
    QCoreApplication::sendPostedEvents();  // dropped with the window (ASan)
}

// The bar covers (1 - gain) of the width: a gain of 0.25 in 100 pixels gives 75. Gains are held to
// 0..1 first, so -3 fills the bar and 7 leaves it empty.
TEST(DynamicsWindow, MeterBarIsTheReductionOfItsWidth)
{
    EXPECT_EQ(CGainMeter::BarWidth(1.0, 100), 0);
    EXPECT_EQ(CGainMeter::BarWidth(0.0, 100), 100);
    EXPECT_EQ(CGainMeter::BarWidth(0.25, 100), 75);
    EXPECT_EQ(CGainMeter::BarWidth(-3.0, 100), 100);
    EXPECT_EQ(CGainMeter::BarWidth(7.0, 100), 0);
}

}  // namespace
