// tests/dialogs/filter/StretchDlgTest.cpp — the stretch and squish window offscreen: its controls
// drive the filter's parameters, the legacy switch re-binds the second slider (label, range,
// default) and shows or hides the overlap, a legacy preset comes back with its size, and a run
// through the window really changes the length while the switch stays locked.
#include "dialogs/filter/StretchDlg.h"
#include "filters/tempo/StretchFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "tests/filters/support/FilterSignals.h"

#include "HarnessRunner.h"
#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

using Params = COvFilter::FilterParams;
using F = CStretchFilter;

// The parameter slots this window uses are, in order, the length in thousandths, the pitch or
// size, the overlap in thousandths and the legacy flag; so 1000 is an unchanged length and reads
// "1.000" in the field.
TEST(StretchWindow, AFirstOpeningWithoutPresetsShowsTheNeutralSettings)
{
    auto dialog = OpenFilterWindow<CStretchDlg>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{1000, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->Stretch()->text().trimmed(), "1.000");
}

TEST(StretchWindow, ControlsDriveTheFilterAndTheSlidersRunFromMaximumAtTheLeft)
{
    auto dialog = OpenFilterWindow<CStretchDlg>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_FALSE(dialog->Legacy()->isChecked());
    EXPECT_EQ(dialog->SecondLabel()->text(), "Pitch (SemiTones)");
    // The row that is off keeps its name, greyed with it.
    EXPECT_TRUE(dialog->OverlapLabel()->isVisible());
    EXPECT_EQ(dialog->OverlapLabel()->text(), "Overlap");
    EXPECT_FALSE(dialog->OverlapLabel()->isEnabled());
    EXPECT_FALSE(dialog->Overlap()->isEnabled());
    EXPECT_FALSE(dialog->OverlapSlider()->isEnabled());

    // The fields hold whole numbers and show them scaled: 1250 reads "1.250", and a pitch of -350
    // is in hundredths of a semitone and reads "-3.50".
    dialog->Stretch()->SetValue(1250);
    dialog->Second()->SetValue(-350);
    dialog->Overlap()->SetValue(500);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{1250, -350, 500, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->Stretch()->text().trimmed(), "1.250");
    EXPECT_EQ(dialog->Second()->text().trimmed(), "-3.50");

    // "Stretch (slower)" at the left end, -12 semitones at the left, +12 at the right.
    dialog->Stretch()->SetValue(2000);
    // The stretch slider is reversed against its field: the largest length, 2000, sits at position
    // 0. The pitch slider is not, so its lowest value, -1200, is the one at position 0.
    EXPECT_EQ(dialog->StretchSlider()->value(), 0);
    dialog->Second()->SetValue(-1200);
    EXPECT_EQ(dialog->SecondSlider()->value(), 0);
    dialog->Second()->SetValue(1200);
    EXPECT_EQ(dialog->SecondSlider()->value(), dialog->SecondSlider()->maximum());
    dialog->Second()->SetValue(5000);  // outside the range: the nearer end
    EXPECT_EQ(dialog->Second()->GetValue(), 1200);

    // Both fields are away from neutral here (2000 and 1200), and ControlsToFilter is not called
    // again, so the filter can show 1000 and 0 only if the reset buttons send their values
    // themselves.
    dialog->StretchReset()->click();
    dialog->SecondReset()->click();
    EXPECT_EQ(dialog->GetFilter()->GetParams()[F::kLength], 1000);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[F::kPitchOrSize], 0);
}

TEST(StretchWindow, TheLegacySwitchRebindsTheSecondSliderAndShowsTheOverlap)
{
    auto dialog = OpenFilterWindow<CStretchDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->Stretch()->SetValue(1000);
    dialog->Overlap()->SetValue(500);
    // A pitch that differs from the size default is set before the switch. Carried over as a size,
    // 700 would read "70.0", because sizes are shown in tenths; the expected "50.0" is the size
    // default of 500.
    dialog->Second()->SetValue(700);
    dialog->Legacy()->click();
    EXPECT_EQ(dialog->SecondLabel()->text(), "Size");
    EXPECT_EQ(dialog->Second()->text().trimmed(), "50.0");  // the mode's default, not 7.00
    EXPECT_TRUE(dialog->OverlapLabel()->isEnabled());
    EXPECT_TRUE(dialog->Overlap()->isEnabled());
    EXPECT_EQ(dialog->Overlap()->text().trimmed(), "0.500");
    EXPECT_EQ(dialog->GetFilter()->GetParams(), (Params{1000, 500, 500, 1, 0, 0, 0, 0, 0, 0, 0}));
    dialog->Second()->SetValue(3000);  // above the size range
    EXPECT_EQ(dialog->Second()->GetValue(), 2400);
    dialog->Second()->SetValue(1800);
    dialog->SecondReset()->click();
    EXPECT_EQ(dialog->GetFilter()->GetParams()[F::kPitchOrSize], 500);

    // Switching back must not keep the size either: 500 left in place would read "5.00" as a
    // pitch, while the pitch default reads "0.00".
    dialog->Legacy()->click();
    EXPECT_EQ(dialog->SecondLabel()->text(), "Pitch (SemiTones)");
    EXPECT_EQ(dialog->Second()->text().trimmed(), "0.00");
    EXPECT_FALSE(dialog->OverlapLabel()->isEnabled());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[F::kLegacy], 0);
}

TEST(StretchWindow, ALegacyPresetRestoresItsSizeAfterTheModeIsApplied)
{
    auto dialog = OpenFilterWindow<CStretchDlg>();
    ASSERT_NE(dialog, nullptr);
    // The size 1200 differs from the default of 500, so applying the mode after the size, which
    // resets the second slider, would lose it and fail the test.
    dialog->GetFilter()->SetParams({1500, 1200, 300, 1, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog legacy slow"), 1);
    // The window is first put into the other mode with different values, so every value checked
    // after the load must have come from the preset. SavePreset reports success with 1, LoadPreset
    // with 0.
    dialog->GetFilter()->SetParams({800, -600, 500, 0, 0, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Second()->GetValue(), -600);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog legacy slow"), 0);
    dialog->FilterToControls();
    EXPECT_TRUE(dialog->Legacy()->isChecked());
    EXPECT_EQ(dialog->SecondLabel()->text(), "Size");
    EXPECT_EQ(dialog->Second()->GetValue(), 1200);
    EXPECT_EQ(dialog->Stretch()->GetValue(), 1500);
    EXPECT_EQ(dialog->Overlap()->GetValue(), 300);
}

TEST(StretchWindow, ARunChangesTheLengthAndLocksTheLegacySwitchMeanwhile)
{
    constexpr int kFrames = 44100;
    HarnessRunner runner(MakeTestAudio({SumOfTones({{440, 0.5}}, kFrames)}));
    auto dialog = OpenFilterWindow<CStretchDlg>();
    ASSERT_NE(dialog, nullptr);
    bool lockedDuringRun = false;
    // The hook has to be set before Run, since the switch is locked only while the run lasts and
    // is enabled again by the time Run returns.
    runner.during = [&] { lockedDuringRun = !dialog->Legacy()->isEnabled(); };
    dialog->Stretch()->SetValue(1500);
    dialog->Run();
    ASSERT_EQ(runner.runs, 1);
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_TRUE(dialog->Legacy()->isEnabled());
    // 1.5 times 44100 frames is 66150; the result may miss that by 441 frames, one percent of the
    // input length.
    EXPECT_NEAR(runner.output.Frames(), 1.5 * kFrames, 0.01 * kFrames);

    dialog->Bypass()->click();  // a bypassed run gives the input back
    // The stretch is still 1500, so getting the input back shows that the bypass took effect and
    // not that the settings were neutral.
    dialog->Run();
    ASSERT_EQ(runner.runs, 2);
    ExpectSameAudio(runner.input, runner.output, 0);
}

}  // namespace
