// tests/dialogs/filter/EzDialogsTest.cpp — the EZ Impulse, EZ Clean and EZ Enhancer windows
// offscreen: their controls drive the composite's parameters (and through them the stages), presets
// come back into the controls, the live displays (rates and total, the activity strip, the clip
// light) follow what the filter reports, and one real run each through the window.
#include "dialogs/filter/EzCleanDlg.h"
#include "dialogs/filter/EzCleanStrip.h"
#include "dialogs/filter/EzClickDlg.h"
#include "dialogs/filter/EzEnhancerDlg.h"
#include "engine/RunGlobals.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/composite/EzCleanFilter.h"
#include "filters/composite/EzClickFilter.h"
#include "filters/composite/EzEnhanceFilter.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/effects/TubeFilter.h"
#include "filters/noise/ContNoiseFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"
#include "tests/filters/clicks/ClickSignals.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/filters/support/RestorationSignals.h"

#include "HarnessRunner.h"
#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <thread>

namespace {

using Params = COvFilter::FilterParams;

// ---- EZ Impulse

TEST(EzImpulseWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CEzClickDlg>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    dialog->Scratch()->SetValue(700);
    dialog->Crackle()->SetValue(300);
    dialog->NarrowCrackle()->SetValue(250);
    EXPECT_EQ(dialog->NarrowCrackle()->text().trimmed(), "25.0");
    if (!dialog->SoloBrass()->isChecked()) dialog->SoloBrass()->click();  // sent with the click
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{700, 300, 0, 250, 0, 0, 0, 0, 0, 0, 0}));
    auto* filter = dynamic_cast<CEzClickFilter*>(dialog->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->ScratchStage().GetParams()[CClickFilter::kPredictAlways], 0);

    ASSERT_EQ(filter->SavePreset("Dialog solo horn"), 1);
    dialog->Scratch()->SetValue(100);
    dialog->SoloBrass()->click();
    ASSERT_EQ(filter->LoadPreset("Dialog solo horn"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Scratch()->GetValue(), 700);
    EXPECT_EQ(dialog->NarrowCrackle()->GetValue(), 250);
    EXPECT_TRUE(dialog->SoloBrass()->isChecked());  // parameter 2 was 0
}

TEST(EzImpulseWindow, RatesReachTheMetersOnTheGuiThreadAndTheTotalCountsClicksOnly)
{
    auto dialog = OpenFilterWindow<CEzClickDlg>();
    ASSERT_NE(dialog, nullptr);
    IEzClickRatesLink* link = dialog.get();
    std::thread run([link] { link->ShowClickRates(10, 20, 5); });
    run.join();
    EXPECT_EQ(dialog->TotalFixed()->text(), "0");  // nothing touched a widget off its thread
    link->ShowClickRates(3, 4, 9);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->TotalFixed()->text(), "37");  // narrow crackle events are not added
    EXPECT_EQ(dialog->ScratchMeter()->value(), 3);
    EXPECT_EQ(dialog->CrackleMeter()->value(), 4);
    EXPECT_EQ(dialog->NarrowMeter()->value(), 9);
    link->ShowClickRates(500, 0, 50000);  // past the meters' tops: full meters
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->ScratchMeter()->value(), CEzClickDlg::kRateMeterMax);
    EXPECT_EQ(dialog->NarrowMeter()->value(), CEzClickDlg::kEventMeterMax);

    link->ShowClickRates(1, 1, 1);
    dialog.reset();
    QCoreApplication::sendPostedEvents();  // a report for a closed window is dropped (ASan)
}

TEST(EzImpulseWindow, ARunRepairsTheClicksAndTheTotalIsEveryClickTheStagesRepaired)
{
    constexpr int kFrames = 2 * 44100 + 333;
    std::vector<double> damaged = MusicLike(kFrames, 44100, 5);
    for (int i = 0; i < 8; ++i)
        AddClick(damaged, 9000 + 10000 * i, 3 + 2 * i, 0.6, unsigned(i + 1));
    HarnessRunner runner(MakeTestAudio({damaged}));
    auto dialog = OpenFilterWindow<CEzClickDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowClickRates(50, 50, 0);  // an earlier run's figures are cleared
    QCoreApplication::sendPostedEvents(dialog.get(), QEvent::MetaCall);
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    ASSERT_EQ(runner.output.Frames(), kFrames);
    // The same run without a window: nothing resets the stages' counts, so they hold every
    // click the window should have been told of.
    CEzClickFilter alone;
    alone.SetParams(dialog->GetFilter()->GetParams());
    ASSERT_EQ(RunFilterOnAudio(alone, runner.input, TestFolder()).result, 0);
    const int repaired =
        alone.ScratchStage().GetFixedCount() + alone.CrackleStage().GetFixedCount();
    EXPECT_GE(repaired, 8);
    EXPECT_EQ(dialog->TotalFixed()->text(), QString::number(repaired));
    EXPECT_FALSE(dialog->TotalFixed()->isEnabled());  // live only during the run
}

// ---- EZ Clean

TEST(EzCleanWindow, ControlsDriveTheFilterAndAHumValueOutsideTheChoicesSendsOff)
{
    auto dialog = OpenFilterWindow<CEzClean2>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_TRUE(dialog->StripTimer()->isActive());  // from opening on
    dialog->Scratch()->SetValue(300);
    dialog->Crackle()->SetValue(800);
    dialog->Hiss()->SetValue(45);
    dialog->Hum()->button(2)->click();  // 50 Hz: sent with the click
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{300, 800, 45, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->Scratch()->text().trimmed(), "30.0");

    dialog->GetFilter()->SetParams({600, 100, 70, 7, 0, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Hum()->checkedId(), -1);
    EXPECT_EQ(dialog->Hiss()->GetValue(), 70);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CEzCleanFilter::kHum], 0);
}

struct StripCase {
    const char* name;
    CEzCleanFilter::Activity activity;
    CEzCleanStrip::BarTops tops;  // in a strip 100 pixels high (lanes of 25)
};
// clang-format off
const StripCase kStripCases[] = {
    {"idle: no bars",                {0, 0, 1000, 0},   {25, 50, 75, 100}},
    {"small counts",                 {7, 12, 1000, 0},  {18, 38, 75, 100}},
    {"above a lane: a full lane",    {400, 26, 1000, 0}, {0, 25, 75, 100}},
    {"hiss gain 0: two thirds lane", {0, 0, 0, 0},      {25, 50, 59, 100}},
    {"hum at its top",               {0, 0, 1000, 990}, {25, 50, 75, 76}},
    {"negative values draw nothing", {-5, -5, 1600, -1}, {25, 50, 75, 100}},
};
// clang-format on

TEST(EzCleanStrip, BarsStandOnTheirLaneLinesAndNeverLeaveTheirLane)
{
    for (const StripCase& c : kStripCases) {
        SCOPED_TRACE(c.name);
        const CEzCleanStrip::BarTops t = CEzCleanStrip::BarTopsFor(c.activity, 100);
        EXPECT_EQ(t.scratch, c.tops.scratch);
        EXPECT_EQ(t.crackle, c.tops.crackle);
        EXPECT_EQ(t.hiss, c.tops.hiss);
        EXPECT_EQ(t.hum, c.tops.hum);
    }
}

TEST(EzCleanStrip, EachUpdateScrollsRightByAStepAndDrawsTheNewColumnAtTheLeft)
{
    CEzCleanStrip strip;
    strip.resize(400, 100);
    strip.show();
    ASSERT_EQ(strip.Step(), 10);
    strip.Advance({400, 0, 1000, 0}, 1);  // a full scratch lane
    const QImage& picture = strip.Picture();
    ASSERT_EQ(picture.height(), 100);
    EXPECT_EQ(QColor(picture.pixel(2, 5)), QColor(255, 255, 255));  // whitened blue: 5 x 400
    EXPECT_EQ(QColor(picture.pixel(2, 40)), QColor(Qt::black));     // no crackle
    strip.Advance({0, 20, 0, 500}, 2);                              // crackle, hiss, 50 Hz hum
    // The first column (a step and 3 pixels wide) moved right by a step; the new one covers
    // what is left of it.
    EXPECT_EQ(QColor(picture.pixel(20, 5)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(picture.pixel(2, 5)), QColor(Qt::black));
    EXPECT_EQ(QColor(picture.pixel(2, 45)), QColor(255, 100, 100));  // red whitened by 5 x 20
    EXPECT_EQ(QColor(picture.pixel(2, 70)), QColor(0x66, 0xFF, 0x33));
    EXPECT_EQ(QColor(picture.pixel(2, 95)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(picture.pixel(2, 25)), QColor(Qt::white));  // the 1/4 line
    strip.Advance({0, 0, 1000, 500}, 1);                         // 60 Hz hum is orange
    EXPECT_EQ(QColor(picture.pixel(2, 95)), QColor(255, 0x80, 0));
}

TEST(EzCleanWindow, ClosingDuringItsRunStopsTheRunAndKeepsTheWindowAndItsStrip)
{
    HarnessRunner runner(MakeTestAudio({SumOfTones({{440, 0.3}}, 9000)}));
    CEzClean2* window = OpenFilterWindow<CEzClean2>().release();  // it deletes itself on close
    ASSERT_NE(window, nullptr);
    QPointer<CEzClean2> alive = window;
    bool visibleAfterClose = false, stripAfterClose = false;
    runner.during = [&] {
        g_bRunActive = 1;
        window->close();
        visibleAfterClose = window->isVisible();
        stripAfterClose = window->StripTimer()->isActive();
        EXPECT_EQ(g_bAbort.load(), 1);
        g_bRunActive = 0;
        g_bAbort = 0;
    };
    window->Run();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(stripAfterClose);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());  // closed once the run was over
}

TEST(EzCleanWindow, ARunWithTheWindowsStrengthsKeepsTheLengthAndFeedsTheStrip)
{
    constexpr int kFrames = 44100 + 71;
    const std::vector<double> hissy =
        Plus(restoration::HeldChords(kFrames, 44100), restoration::WhiteHiss(kFrames, 0.05, 3));
    HarnessRunner runner(MakeTestAudio({hissy}));
    auto dialog = OpenFilterWindow<CEzClean2>();
    ASSERT_NE(dialog, nullptr);
    dialog->Hiss()->SetValue(80);
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    EXPECT_EQ(runner.output.Frames(), kFrames);
    auto* filter = dynamic_cast<CEzCleanFilter*>(dialog->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->NoiseStage().GetParams()[CContNoiseFilter::kAttenuation], 80);
    dialog->UpdateStrip();
    EXPECT_GE(dialog->LastActivity().hiss, 0);
    EXPECT_LE(dialog->LastActivity().hiss, 1000);
    EXPECT_EQ(dialog->LastActivity().hum, 0);  // hum off
}

// ---- EZ Enhancer

TEST(EzEnhancerWindow, ExciterDrivesTheValveMixAndLevelThePunchStagesInputGain)
{
    auto dialog = OpenFilterWindow<CEnhancerDlg>();
    ASSERT_NE(dialog, nullptr);
    auto* filter = dynamic_cast<CEzEnhanceFilter*>(dialog->GetFilter());
    ASSERT_NE(filter, nullptr);
    dialog->Exciter()->SetValue(65);
    dialog->Level()->SetValue(-40);
    dialog->Bass()->setValue(-300);  // a tone slider reaches the filter at once
    EXPECT_EQ(filter->GetParams(), (Params{65, -40, -300, 0, 0, 0, 0, 0, 0, 0, 0}));
    dialog->Treble()->setValue(800);
    EXPECT_EQ(filter->ValveStage().GetParams()[CTubeFilter::kMix], 65);
    EXPECT_EQ(filter->ValveStage().GetParams()[CTubeFilter::kLowCut], -300);
    EXPECT_EQ(filter->ValveStage().GetParams()[CTubeFilter::kHighCut], 800);
    EXPECT_EQ(filter->PunchStage().GetParams()[CEnhancerFilter::kInputTrim], -40);
    EXPECT_EQ(dialog->Bass()->tickInterval(), CEnhancerDlg::kToneTick);
}

TEST(EzEnhancerWindow, ToneValuesOutsideTheRangeShowAtTheEndsWithoutBeingSentBack)
{
    auto dialog = OpenFilterWindow<CEnhancerDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->GetFilter()->SetParams({30, 10, 5000, -3000, 200, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Bass()->value(), CEnhancerDlg::kToneLimit);
    EXPECT_EQ(dialog->Mids()->value(), -CEnhancerDlg::kToneLimit);
    EXPECT_EQ(dialog->Treble()->value(), 200);
    EXPECT_EQ(dialog->Exciter()->GetValue(), 30);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], 5000);  // showing changed nothing

    // Bypass reaches the filter together with the current control values.
    dialog->Exciter()->SetValue(77);
    dialog->Bypass()->click();
    EXPECT_EQ(dialog->GetFilter()->GetParams(),
              (Params{77, 10, 1000, -1000, 200, 0, 0, 0, 0, 0, 0}));
}

TEST(EzEnhancerWindow, AClippingRunFlashesTheClipLightAndThePollStopsWithTheRun)
{
    const std::vector<double> loud = SumOfTones({{100, 0.98}}, 22050);
    HarnessRunner runner(MakeTestAudio({loud, loud}));
    auto dialog = OpenFilterWindow<CEnhancerDlg>();
    ASSERT_NE(dialog, nullptr);
    bool pollingDuringRun = false;
    runner.during = [&] { pollingDuringRun = dialog->PollTimer()->isActive(); };
    dialog->Level()->SetValue(100);
    dialog->Exciter()->SetValue(100);
    for (CMacSliderCtrl* tone : {dialog->Bass(), dialog->Mids(), dialog->Treble()})
        tone->setValue(-CEnhancerDlg::kToneLimit);  // 10 dB of boost everywhere
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    EXPECT_EQ(runner.output.Frames(), 22050);
    EXPECT_TRUE(pollingDuringRun);
    EXPECT_FALSE(dialog->PollTimer()->isActive());
    EXPECT_TRUE(dialog->ClipLed()->IsFlashing());
    EXPECT_EQ(dialog->ClipLed()->FlashPeriod(), CEnhancerDlg::kClipPingMs);
}

}  // namespace
