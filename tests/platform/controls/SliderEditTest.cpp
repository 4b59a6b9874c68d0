// tests/platform/controls/SliderEditTest.cpp — the tests of SliderEdit.
#include "ControlsTestHelpers.h"
#include "platform/controls/SliderEdit.h"
#include "platform/ui/SubclassControl.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace {

// Shared setup for the binding tests. The three widgets are children of the dialog, which deletes
// them. The binding is declared last, so it is destroyed first, while the dialog and the fake
// clock still exist.
struct SliderEditFixture : testing::Test {
    SliderEditFixture()
    {
        // AttachSlider and AttachScrollBar are handed the dialog and a number rather than the edit
        // box itself, so the ids must be set before a test attaches anything.
        SetControlId(editBox, 1010);
        SetControlId(bar, 1011);
    }
    FakeScrollClock clock;
    QWidget dialog;
    QSlider* slider = new QSlider(Qt::Horizontal, &dialog);
    QScrollBar* bar = new QScrollBar(Qt::Horizontal, &dialog);
    QLineEdit* editBox = new QLineEdit(&dialog);
    CSliderEdit binding;
};

TEST_F(SliderEditFixture, ShowsAtMostThreeDecimalsAndClampsPlainly)
{
    // The start value 12345 lies above the range and is clamped to 500; the last argument, 1000,
    // divides it for display, giving 0.500 with a blank where a minus sign would stand.
    binding.AttachSlider(&dialog, slider, 1010, -500, 500, 12345, false, 1000);
    EXPECT_EQ(editBox->text(), " 0.500");
    // Text goes back through the same factor: -0.2 times 1000 reads as -200.
    editBox->setText("-0.2");
    EXPECT_EQ(binding.GetValue(), -200);
    // -9999 clamps to the minimum -500, and the minimum sits at the highest slider position
    // because the scale runs downwards.
    binding.SetValue(-9999);
    EXPECT_EQ(editBox->text(), "-0.500");
    EXPECT_EQ(slider->value(), kSliderPositions);
}

TEST_F(SliderEditFixture, LineStepsUseTheCeilingRule)
{
    binding.AttachSlider(&dialog, slider, 1010, 0, 20000, 0, false, 1);
    EXPECT_EQ(binding.GetLineStep(), 3);
    // A span of 40000 is turned down with 0, while 30000 is accepted with 1. The line step of 4
    // afterwards belongs to the scroll bar's span, not to the slider's 20000.
    EXPECT_EQ(binding.AttachScrollBar(&dialog, 1011, 1010, 0, 40000, 0, false, 1), 0);
    EXPECT_EQ(binding.AttachScrollBar(&dialog, 1011, 1010, 0, 30000, 0, false, 1), 1);
    EXPECT_EQ(binding.GetLineStep(), 4);
}

TEST_F(SliderEditFixture, RescuesOnlyAnUnmovedLineScroll)
{
    binding.AttachSlider(&dialog, slider, 1010, 0, 100, 50, false, 1);
    // One line up from position 5000 is 4999, which is 50.01 and truncates back to 50. The value
    // would not move, so it is pushed on to 51 and the position becomes 4900.
    binding.OnScroll(ScrollCode::kLineUp, 0, slider);
    EXPECT_EQ(binding.GetValue(), 51);
    // Separates the two scrolls in fake time, so that the second does not arrive at the same
    // instant as the first.
    clock.Advance(50);
    binding.OnScroll(ScrollCode::kLineDown, 0, slider);  // from the stored position 4900
    EXPECT_EQ(binding.GetValue(), 50);                   // 50.99 truncates to 50: moved, kept
}

// Both controls scroll at the same fake time. The binding still takes its first track event, 10000
// - 2000 = 8000, although the numeric edit has just handled one. Its own second event is dropped,
// or the value would be 7000.
TEST_F(SliderEditFixture, OwnThrottleIndependentOfNumericEdits)
{
    QSlider numSlider;
    CNumEdit numEdit;
    numEdit.AttachSlider(&numSlider, 0, 10000, 0, false, 1);
    binding.AttachSlider(&dialog, slider, 1010, 0, 10000, 0, false, 1);
    numEdit.OnBuddyScroll(ScrollCode::kThumbTrack, 5000, &numSlider);
    binding.OnScroll(ScrollCode::kThumbTrack, 2000, slider);
    EXPECT_EQ(binding.GetValue(), 8000);
    binding.OnScroll(ScrollCode::kThumbTrack, 3000, slider);
    EXPECT_EQ(binding.GetValue(), 8000);
}

TEST_F(SliderEditFixture, ReadsZeroOnceTheDialogIsGone)
{
    // This test needs a dialog of its own on the heap: deleting it takes the box and the slider
    // along while the binding lives on.
    auto* owner = new QWidget;
    auto* box = new QLineEdit(owner);
    SetControlId(box, 5);
    auto* s = new QSlider(owner);
    binding.AttachSlider(owner, s, 5, 0, 100, 40, false, 1);
    EXPECT_EQ(binding.GetValue(), 40);
    delete owner;
    EXPECT_EQ(binding.GetValue(), 0);
    binding.SetValue(10);  // no crash on a vanished dialog
}

TEST_F(SliderEditFixture, FollowsItsSliderAndKeepsTheDragsFinalPosition)
{
    binding.AttachSlider(&dialog, slider, 1010, 0, 10000, 5000, false, 1);
    int heard = 0;
    binding.SetOnScroll([&] { ++heard; });
    // Between press and release the slider counts as dragged. Position 4000 gives 6000; 3000 comes
    // at the same fake time and is skipped, so the release has to deliver 7000. That makes two
    // notifications for three changes.
    slider->setSliderDown(true);
    slider->setSliderPosition(4000);
    slider->setSliderPosition(3000);  // thinned out
    EXPECT_EQ(editBox->text(), "6000");
    slider->setSliderDown(false);
    EXPECT_EQ(editBox->text(), "7000");
    EXPECT_EQ(heard, 2);
}

// The inner scope ends the binding while the slider and the box live on. A connection left behind
// would let the page step below change the text from 50.
TEST(SliderEdit, DisconnectsWhenItGoes)
{
    FakeScrollClock clock;
    QWidget dialog;
    auto* slider = new QSlider(&dialog);
    auto* box = new QLineEdit(&dialog);
    SetControlId(box, 3);
    {
        CSliderEdit binding;
        binding.AttachSlider(&dialog, slider, 3, 0, 100, 50, false, 1);
    }
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);  // must not reach the binding
    EXPECT_EQ(box->text(), "50");
}

}  // namespace
