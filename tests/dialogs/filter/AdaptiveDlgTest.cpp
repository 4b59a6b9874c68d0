// tests/dialogs/filter/AdaptiveDlgTest.cpp — the adaptive filter window offscreen: its controls
// drive the filter's parameters, the reference choice enables its offset and sets the "Time" text,
// presets come back into the controls, and after a real run of the filter the coefficient plot and
// the LED follow what the filter reports.
#include "dialogs/filter/AdaptiveDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "filters/basic/AdaptiveFilter.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>

#include <memory>

namespace {

// Checks the adaptive filter window against its filter object in both directions: widget changes
// must arrive in the filter's parameter array, and parameters loaded into the filter must show up
// in the widgets. Each test opens its own window through the dialog factory and stops at once if
// creation or the cast to the window type gives null. Most checks need no audio; the last test
// first runs the filter over a generated signal, since the plot and the LED draw on state that
// only a run produces.
std::unique_ptr<CAdaptive> OpenAdaptive()
{
    QWidget* window = nullptr;
    if (CreateFilterDialog(CAdaptive::kType, QString(), &window, true) != 1) return nullptr;
    return std::unique_ptr<CAdaptive>(dynamic_cast<CAdaptive*>(window));
}

TEST(AdaptiveWindow, ControlsDriveTheFilterParameters)
{
    auto dialog = OpenAdaptive();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Plot()->GetCount(), 128);  // until a control changes
    // The numeric edits hold scaled integers: 250 reads as 0.250 here, and -455 in the threshold
    // below reads as -45.5. Parameters carry the integer, not the shown number.
    dialog->Convergence()->SetValue(250);
    EXPECT_EQ(dialog->Convergence()->text().trimmed(), "0.250");
    dialog->FilterLength()->SetValue(512);
    dialog->Threshold()->SetValue(-455);
    EXPECT_EQ(dialog->Threshold()->text().trimmed(), "-45.5");
    // setChecked does not emit clicked, so clearing the box first and then clicking it gives a
    // known end state (ticked) whatever the preset was, and still goes through the handler a
    // user's click reaches.
    dialog->Normalized()->setChecked(false);
    dialog->Normalized()->click();
    dialog->KeepResidue()->setChecked(false);
    dialog->KeepResidue()->click();
    dialog->TimeDelay()->setValue(40);  // sent at once
    const auto p = dialog->GetFilter()->GetParams();
    const COvFilter::FilterParams expected{250, 0, 2, 512, 40, 0, 1, 1, -455, 0, 0};
    EXPECT_EQ(p, expected);
    // The plot now has one point per tap and room for coefficients up to 0.12.
    EXPECT_EQ(dialog->Plot()->GetCount(), 512);
    int yMin = 0, yMax = 0;
    // The null pointers skip the horizontal limits. The vertical ones are coefficients times
    // 10000, so -500 to 1200 stands for -0.05 to 0.12.
    dialog->Plot()->GetRange(nullptr, nullptr, &yMin, &yMax);
    EXPECT_EQ(yMin, -500);
    EXPECT_EQ(yMax, 1200);

    dialog->Freeze()->click();  // straight to the filter, not through the parameters
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CAdaptiveFilter::kFreeze], 0);
}

TEST(AdaptiveWindow, ReferenceChoiceEnablesItsOffsetAndShowsItAsTime)
{
    auto dialog = OpenAdaptive();
    ASSERT_NE(dialog, nullptr);
    dialog->TimeDelay()->setValue(441);  // the box holds 128 at most
    EXPECT_TRUE(dialog->TimeDelay()->isEnabled());
    EXPECT_FALSE(dialog->ChannelOffset()->isEnabled());
    EXPECT_EQ(dialog->TimeText()->text(), "Time   2.90ms");  // 128 samples at 44100 Hz

    // The button id doubles as the stored parameter value, which is why kReference reads 1 further
    // down. The click also swaps which offset box is enabled, and the time text then follows that
    // box: 441 / 44100 s is 10.00 ms.
    dialog->Reference()->button(CAdaptiveFilter::kLeftChannel)->click();
    EXPECT_FALSE(dialog->TimeDelay()->isEnabled());
    EXPECT_TRUE(dialog->ChannelOffset()->isEnabled());
    dialog->ChannelOffset()->setValue(441);
    EXPECT_EQ(dialog->TimeText()->text(), "Time  10.00ms");
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CAdaptiveFilter::kReference], 1);
    EXPECT_EQ(dialog->GetFilter()->GetParams()[CAdaptiveFilter::kChannelDelay], 441);
}

TEST(AdaptiveWindow, PresetComesBackAndALongTimeDelayShowsAsTheBoxesLimit)
{
    auto dialog = OpenAdaptive();
    ASSERT_NE(dialog, nullptr);
    COvFilter& filter = *dialog->GetFilter();
    filter.SetParams({700, 0, 2, 1024, 300, 0, 1, 0, -200, 17, 0});
    ASSERT_EQ(filter.SavePreset("Dialog line enhancer"), 1);
    // Overwrites the parameters with different values, so that the checks below can only pass if
    // LoadPreset really brought the saved ones back. Note the return codes: SavePreset gives 1 on
    // success, LoadPreset gives 0.
    filter.SetParams({1, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(filter.LoadPreset("Dialog line enhancer"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Convergence()->GetValue(), 700);
    EXPECT_EQ(dialog->FilterLength()->GetValue(), 1024);
    EXPECT_EQ(dialog->Threshold()->GetValue(), -200);
    EXPECT_EQ(dialog->TimeDelay()->value(), 128);
    EXPECT_EQ(dialog->ChannelOffset()->value(), 17);
    EXPECT_EQ(dialog->Reference()->checkedId(), 2);
    EXPECT_TRUE(dialog->Normalized()->isChecked());
}

TEST(AdaptiveWindow, CoefficientPlotAndLedFollowARealRun)
{
    auto dialog = OpenAdaptive();
    ASSERT_NE(dialog, nullptr);
    dialog->FilterLength()->SetValue(64);
    dialog->Normalized()->setChecked(true);
    dialog->UpdateDisplay()->setChecked(true);
    ASSERT_TRUE(dialog->ControlsToFilter());
    auto& filter = dynamic_cast<CAdaptiveFilter&>(*dialog->GetFilter());
    const int frames = 20011;
    const auto speechLike =
        Plus(SumOfTones({{440.0, 0.3}, {660.0, 0.2}}, frames), SeededNoise(frames, 0.05, 7));
    const auto run = RunFilterOnAudio(filter, MakeTestAudio({speechLike}), TestFolder());
    ASSERT_EQ(run.result, 0);

    // Called directly so the plot is drawn now, without waiting for the event queue. It returns 1
    // when it drew and 0 when the display box is unticked, as the end of the test shows.
    ASSERT_EQ(dialog->OnCoefficients(), 1);
    std::vector<float> expected(64);
    bool notAdapting = true;
    filter.GetCoefficients(expected.data(), 64, notAdapting);
    bool anyNonZero = false;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(dialog->Plot()->GetPoint(i).x, i);
        // Same scaling and limits as the plot: 0.0345 becomes 345, while 0.2 becomes 2000 and is
        // held at 1200. The cast truncates toward zero, so rounding here would put some points off
        // by one.
        const int shown = std::clamp(int(expected[size_t(i)] * 10000), -500, 1200);
        EXPECT_EQ(dialog->Plot()->GetPoint(i).y, shown) << i;
        anyNonZero = anyNonZero || shown != 0;
    }
    // Without this, a filter that never adapted would pass the loop above with a row of zeros on
    // both sides.
    EXPECT_TRUE(anyNonZero);
    EXPECT_EQ(dialog->AdaptingLed()->GetState(), notAdapting ? CLed::kDark : CLed::kLit);

    // The notice the filter posts is drawn later, from the event queue.
    dialog->Plot()->SetPoint(3, 3, 999);
    // The 999 put into point 3 is a marker: it must survive the post itself and vanish only once
    // the event loop runs, which shows that posting does not draw on the caller's stack.
    dialog->PostFeedback(CAdaptiveFilter::kCoefficientsMessage, 0, 0);
    EXPECT_EQ(dialog->Plot()->GetPoint(3).y, 999);
    QCoreApplication::processEvents();
    EXPECT_NE(dialog->Plot()->GetPoint(3).y, 999);

    dialog->UpdateDisplay()->setChecked(false);
    EXPECT_EQ(dialog->OnCoefficients(), 0);
}

}  // namespace
