// tests/dialogs/filter/ClickDialogsTest.cpp — the impulse noise, narrow crackle and de-clipper
// windows offscreen: their controls drive the filter parameters, presets come back into the
// controls, what the running filter reports reaches the widgets only on the GUI thread, and one
// real run each through the window (the run service installed here runs the filter through the
// block loop over a generated WAV).
#include "dialogs/filter/ClickParmsDlg.h"
#include "dialogs/filter/CrackleDlg.h"
#include "dialogs/filter/DeClipperDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/clicks/DeClipperFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "tests/filters/clicks/ClickSignals.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include "HarnessRunner.h"
#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

namespace {

std::array<int32_t, 11> ParamsOf(const CFilterDialog& dialog)
{
    return dialog.GetFilter()->GetParams();
}

TEST(ImpulseWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CClickParms>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    dialog->Threshold()->SetValue(2500);
    dialog->Size()->SetValue(25);
    dialog->Tracking()->SetValue(70);
    dialog->RecordingType()->button(2)->click();  // HQ Mode
    EXPECT_EQ(ParamsOf(*dialog)[CClickFilter::kRecordingType], 2);
    EXPECT_EQ(ParamsOf(*dialog)[CClickFilter::kThreshold], 2500);  // sent with the click
    if (dialog->SoloBrass()->isChecked()) dialog->SoloBrass()->click();
    EXPECT_EQ(ParamsOf(*dialog)[5], 1);  // Solo/Brass not ticked: 1
    dialog->SoloBrass()->click();
    const std::array<int32_t, 11> expected{2500, 25, 2, 0, 70, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ParamsOf(*dialog), expected);

    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog brass band"), 1);
    dialog->Threshold()->SetValue(100);
    dialog->RecordingType()->button(0)->click();
    dialog->SoloBrass()->click();
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog brass band"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Threshold()->GetValue(), 2500);
    EXPECT_EQ(dialog->Size()->GetValue(), 25);
    EXPECT_EQ(dialog->Tracking()->GetValue(), 70);
    EXPECT_EQ(dialog->RecordingType()->checkedId(), 2);
    EXPECT_TRUE(dialog->SoloBrass()->isChecked());  // parameter 5 was 0
}

TEST(ImpulseWindow, ReportsFromAnotherThreadReachTheWidgetsOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CClickParms>();
    ASSERT_NE(dialog, nullptr);
    IClickStatsLink* link = dialog.get();
    std::thread run([link] { link->ShowClickStats(3, 37, 1.0, 120); });
    run.join();
    EXPECT_EQ(dialog->Rate()->text(), "0");  // nothing touched a widget off its thread
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Rate()->text(), "37");
    EXPECT_EQ(dialog->TotalFixed()->text(), "120");
    EXPECT_EQ(dialog->Meter()->value(), 37);
    link->ShowClickStats(90, 900, 1.0, 210);  // past the meter's top: the meter stays full
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Meter()->value(), CClickParms::kMeterMax);
    EXPECT_EQ(dialog->Rate()->text(), "900");

    dialog->ShowClickStats(1, 1, 1.0, 1);
    dialog.reset();
    QCoreApplication::sendPostedEvents();  // a report for a closed window is dropped (ASan)
}

TEST(ImpulseWindow, RunRepairsTheClicksAndShowsTheFinalTotal)
{
    constexpr int kFrames = 3 * 44100 + 517;
    std::vector<double> clean = MusicLike(kFrames, 44100, 11), damaged = clean;
    const int starts[] = {20000, 41000, 63000, 90000, 111000};
    for (int i = 0; i < 5; ++i) AddClick(damaged, starts[i], 4 + 3 * i, 0.7, unsigned(i + 1));
    HarnessRunner runner(MakeTestAudio({damaged}));
    auto dialog = OpenFilterWindow<CClickParms>();
    ASSERT_NE(dialog, nullptr);
    // Every click repaired by prediction (Solo/Brass off), a fixed threshold above the music.
    dialog->Threshold()->SetValue(6000);
    dialog->Tracking()->SetValue(0);
    if (dialog->SoloBrass()->isChecked()) dialog->SoloBrass()->click();
    dialog->RecordingType()->button(CClickFilter::kVinyl)->click();
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    ASSERT_EQ(runner.output.Frames(), kFrames);
    auto* filter = dynamic_cast<CClickFilter*>(dialog->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_GE(filter->GetTotalFixed(), 5);
    EXPECT_EQ(dialog->TotalFixed()->text(), QString::number(filter->GetTotalFixed()));
    EXPECT_FALSE(dialog->TotalFixed()->isEnabled());  // live only during the run
    const auto out = runner.output.Channel(0);
    std::vector<double> ref(clean.size());
    for (size_t i = 0; i < clean.size(); ++i) ref[i] = std::round(clean[i] * 32767.0);
    const auto in = runner.input.Channel(0);
    for (int start : starts) {
        SCOPED_TRACE(start);
        EXPECT_GT(SnrDb(ref, out, start - 64, start + 64),
                  SnrDb(ref, in, start - 64, start + 64) + 10);
    }
}

TEST(CrackleWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CCrackleDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->Threshold()->SetValue(40);
    dialog->Size()->SetValue(0);  // below the range: 1
    ASSERT_TRUE(dialog->ControlsToFilter());
    const std::array<int32_t, 11> expected{40, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ParamsOf(*dialog), expected);
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog shellac"), 1);
    dialog->Threshold()->SetValue(90);
    dialog->Size()->SetValue(9);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog shellac"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Threshold()->GetValue(), 40);
    EXPECT_EQ(dialog->Size()->GetValue(), 1);
}

// Spikes every 50 frames on a soft tone: plenty of events for the meter.
TestAudio Crackly(int frames)
{
    std::vector<double> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        x[size_t(i)] = 0.2 * std::sin(2 * std::numbers::pi * 330.0 * i / 44100.0);
        if (i % 50 == 25) x[size_t(i)] += (i / 50) % 2 ? 0.5 : -0.5;
    }
    return MakeTestAudio({x});
}

TEST(CrackleWindow, RunCorrectsSpikesAndTheMeterShowsEventsPerPollNotARunningTotal)
{
    HarnessRunner runner(Crackly(44100));
    auto dialog = OpenFilterWindow<CCrackleDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->Threshold()->SetValue(20);
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    EXPECT_FALSE(dialog->PollTimer()->isActive());  // the poll runs only with the run
    ASSERT_EQ(runner.output.Frames(), 44100);
    // The spikes away from the run's last frames are gone.
    const auto in = runner.input.Channel(0), out = runner.output.Channel(0);
    int corrected = 0;
    for (int i = 25; i < 40000; i += 50)
        if (std::abs(out[size_t(i)] - in[size_t(i)]) > 0.3 * 32768) ++corrected;
    EXPECT_GT(corrected, 700);
    // What the run's last poll did not take is shown at the next poll, then nothing.
    dialog->OnTimer();
    dialog->OnTimer();
    EXPECT_EQ(dialog->Meter()->value(), 0);
}

TEST(DeClipperWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CDeClipper>();
    ASSERT_NE(dialog, nullptr);
    dialog->Threshold()->SetValue(85);
    dialog->Strength()->SetValue(4);
    dialog->Slope()->SetValue(125);
    EXPECT_EQ(dialog->Slope()->text().trimmed(), "0.125");
    ASSERT_TRUE(dialog->ControlsToFilter());
    const std::array<int32_t, 11> expected{85, 4, 0, 125, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ParamsOf(*dialog), expected);
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog hot tape"), 1);
    dialog->Threshold()->SetValue(50);
    dialog->Slope()->SetValue(0);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog hot tape"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Threshold()->GetValue(), 85);
    EXPECT_EQ(dialog->Strength()->GetValue(), 4);
    EXPECT_EQ(dialog->Slope()->GetValue(), 125);
}

TEST(DeClipperWindow, RunRepairsAClippedSineAndShowsTheCount)
{
    constexpr int kFrames = 44100 + 333;
    std::vector<double> clean(kFrames), clipped(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        clean[size_t(i)] = 0.7 * std::sin(2 * std::numbers::pi * 220.0 * i / 44100.0);
        clipped[size_t(i)] = std::clamp(clean[size_t(i)], -0.6, 0.6);
    }
    HarnessRunner runner(MakeTestAudio({clipped}, 24));
    auto dialog = OpenFilterWindow<CDeClipper>();
    ASSERT_NE(dialog, nullptr);
    dialog->Threshold()->SetValue(55);  // the plateaus sit at 60 % of full scale
    dialog->Strength()->SetValue(3);
    dialog->Slope()->SetValue(100);  // a plateau may step by 0.002 of full scale
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    ASSERT_EQ(runner.output.Frames(), kFrames);
    auto* filter = dynamic_cast<CDeClipperFilter*>(dialog->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_GT(filter->GetClipsFixed(), 100);  // 440 half-waves clipped
    EXPECT_EQ(dialog->ClipsFixed()->text(), QString::number(filter->GetClipsFixed()));
    std::vector<double> ref(clean.size());
    for (size_t i = 0; i < clean.size(); ++i) ref[i] = clean[i] * 8388607.0;
    const int from = 2000, to = kFrames - 2000;
    EXPECT_GT(SnrDb(ref, runner.output.Channel(0), from, to),
              SnrDb(ref, runner.input.Channel(0), from, to) + 1.0);

    IClipsFixedLink* link = dialog.get();
    std::thread report([link] { link->ShowClipsFixed(7); });
    report.join();
    EXPECT_NE(dialog->ClipsFixed()->text(), "7");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->ClipsFixed()->text(), "7");
}

}  // namespace
