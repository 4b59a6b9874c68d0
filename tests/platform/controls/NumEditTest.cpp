// tests/platform/controls/NumEditTest.cpp — the tests of NumEdit.
#include "ControlsTestHelpers.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/WindowMessageIds.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSlider>

namespace {

// These tests bind a numeric edit to a slider or scroll bar and check that text, value and buddy
// position agree. Input comes in as keys typed into the edit, as scroll codes handed to
// OnBuddyScroll, or as actions on the buddy itself. Typing moves the buddy at once, but the text
// is clamped and reformatted only when focus is lost, which also posts a message to the dialog.
// Position 0 stands for the maximum, so values fall as positions rise. Scrolls pass a throttle
// that runs on the fixture's fake clock, so tests advance it between scrolls that must both count.
struct NumEditFixture : testing::Test {
    FakeScrollClock clock;
    RecordingDialog dialog{{Wm::kNumEditLostFocus}};
    // The dialog is the parent of slider and edit and deletes them, so it has to be declared
    // before both.
    QSlider* slider = new QSlider(Qt::Vertical, &dialog);
    CNumEdit* edit = new CNumEdit(&dialog);

    // Clears the field first, so the keys start from empty text with the caret at the front.
    void Retype(const QString& text)
    {
        edit->clear();
        TypeText(edit, text);
    }
};

TEST_F(NumEditFixture, ShowsClampsAndTellsTheParentOnFocusLoss)
{
    // Values are integers and the divisor places the decimal point: 1250 with divisor 100 shows as
    // 12.50, padded to six characters.
    EXPECT_EQ(edit->AttachSlider(slider, -10000, 2000, 1250, false, 100), 1);
    EXPECT_EQ(edit->text(), " 12.50");
    EXPECT_EQ(slider->value(), ValueToPosition(BuildSliderMapping(-10000, 2000, false), 1250));
    Retype("99");
    EXPECT_EQ(edit->text(), "99");  // not reformatted while typing ...
    // 99 means 9900 at divisor 100, beyond the maximum of 2000, and the maximum sits at position
    // 0.
    EXPECT_EQ(slider->value(), 0);  // ... but the buddy follows (clamped to max)
    EXPECT_TRUE(dialog.received.empty());
    LoseFocus(edit);
    EXPECT_EQ(edit->text(), " 20.00");
    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(dialog.received[0].wParam, 0u);
    EXPECT_EQ(dialog.received[0].lParam, 0);
}

TEST_F(NumEditFixture, ReadsTypedNumbers)
{
    edit->AttachSlider(slider, -10000, 10000, 0, false, 1);
    // clang-format off
    struct Case { const char* typed; const char* shown; int value; };
    // Characters are filtered one at a time as they are typed. From "12x-3" the x and the inner
    // minus are dropped, leaving 123. From "1.2.3" the second point is dropped, leaving 1.23,
    // which reads as 1 at divisor 1.
    const Case cases[] = {{"-0.4", "-0.4", 0}, {"1e3", "1e3", 1000}, {"2.96", "2.96", 3},
                          {"12x-3", "123", 123}, {"--5", "-5", -5}, {"1.2.3", "1.23", 1}};
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(c.typed);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(edit->GetValue(), c.value);
    }
}

// A ',' typed or pasted is the decimal point, as a '.' is, whatever the locale: the field
// keeps what was typed, reads it as the number shown, and shows it with '.' once left.
TEST_F(NumEditFixture, ACommaIsTheDecimalPoint)
{
    edit->AttachSlider(slider, -10000, 10000, 0, false, 100);
    // clang-format off
    struct Case { const char* typed; const char* shown; int value; const char* left; };
    // Text and value are checked before focus is lost, the reformatted text after. "12,345" is
    // 1234.5 at divisor 100 and reads as 1234, so the field shows 12.34 once left.
    const Case cases[] = {
        {"1,5",    "1,5",   150,  "  1.50"},
        {"1.5",    "1.5",   150,  "  1.50"},
        {"-0,25",  "-0,25", -25,  " -0.25"},
        {"1,5,",   "1,5",   150,  "  1.50"},
        {"1,5.2",  "1,52",  152,  "  1.52"},
        {",5",     ",5",    50,   "  0.50"},
        {"12,345", "12,345", 1234, " 12.34"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(c.typed);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(edit->GetValue(), c.value);
        EXPECT_EQ(slider->value(),
                  ValueToPosition(BuildSliderMapping(-10000, 10000, false), c.value));
        LoseFocus(edit);
        EXPECT_EQ(edit->text(), c.left);
        EXPECT_EQ(edit->GetValue(), c.value) << "what the field shows reads back as the same value";
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("2,75"));
    edit->clear();
    // The event carries the control character that Ctrl+V produces, as a real key press does, so
    // the typing filter must not swallow the shortcut.
    PressKey(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit->GetValue(), 275);
}

// Select all, cut, copy and paste work as in any edit: typing over a selection replaces it, and
// a paste keeps to what typing allows.
TEST_F(NumEditFixture, EditShortcutsWorkAndKeepBackspace)
{
    edit->AttachSlider(slider, 0, 1000, 123, false, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("4x5"));
    // Puts the caret behind "123", so the paste appends. The x of "4x5" is dropped as it would be
    // when typed, which gives 12345.
    edit->setCursorPosition(3);
    PressKey(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12345");
    PressKey(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), "1234");
    // 1234 exceeds the maximum of 1000, so the buddy goes to position 0 while the text stays as
    // typed.
    EXPECT_EQ(slider->value(), ValueToPosition(BuildSliderMapping(0, 1000, false), 1000));
    edit->setCursorPosition(0);
    PressKey(edit, Qt::Key_Delete, QStringLiteral("\x7f"));  // edits, as the key does anywhere
    EXPECT_EQ(edit->text(), "234");

    edit->setText(QStringLiteral("3.0"));
    PressKey(edit, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "3.0");
    PressKey(edit, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3.0");
    // "3.0" is still selected after the copy, so the first typed character replaces all of it.
    TypeText(edit, QStringLiteral("2.5"));
    EXPECT_EQ(edit->text(), "2.5");
    EXPECT_EQ(slider->value(),
              ValueToPosition(BuildSliderMapping(0, 1000, false), edit->GetValue()));
    PressKey(edit, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    PressKey(edit, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "");
    // Cut overwrites the "3.0" that the copy left on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2.5");
}

TEST_F(NumEditFixture, LogarithmicMinimumZeroActsAsOne)
{
    edit->AttachSlider(slider, 0, 1000, 10, true, 1);
    // A logarithmic scale cannot start at 0, so the lower bound becomes 1, and a typed 0 is
    // clamped to it when focus is lost.
    Retype("0");
    LoseFocus(edit);
    EXPECT_EQ(edit->GetValue(), 1);
    EXPECT_EQ(edit->text(), "1");
}

TEST_F(NumEditFixture, VerticalSliderHasTheMaximumOnTop)
{
    edit->AttachSlider(slider, 0, 100, 100, false, 1);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(slider->invertedAppearance());  // position 0 drawn at the top
    PressKey(slider, Qt::Key_Down);             // down the slider: toward the minimum
    EXPECT_EQ(edit->GetValue(), 99);
}

TEST_F(NumEditFixture, HomeAndEndGiveExactlyMaxAndMin)
{
    edit->AttachSlider(slider, -333, 777, 5, false, 1);
    edit->OnBuddyScroll(ScrollCode::kTop, 0, slider);
    // The maximum is given exactly rather than computed from a position, so an uneven range such
    // as -333 to 777 loses nothing to rounding.
    EXPECT_EQ(edit->GetValue(), 777);
    // Lets the throttle's 50 ms interval run out, so the second scroll is not dropped.
    clock.Advance(50);
    edit->OnBuddyScroll(ScrollCode::kBottom, 0, slider);
    EXPECT_EQ(edit->GetValue(), -333);
}

TEST_F(NumEditFixture, ThrottleIsSharedByEveryNumericEdit)
{
    auto* otherSlider = new QSlider(&dialog);
    auto* other = new CNumEdit(&dialog);
    edit->AttachSlider(slider, 0, 10000, 5000, false, 1);
    other->AttachSlider(otherSlider, 0, 10000, 5000, false, 1);
    edit->OnBuddyScroll(ScrollCode::kThumbTrack, 1000, slider);
    // Over 0 to 10000 one position is one unit, counted down from the maximum: 10000 - 1000 =
    // 9000.
    EXPECT_EQ(edit->GetValue(), 9000);
    clock.Advance(30);
    other->OnBuddyScroll(ScrollCode::kThumbTrack, 1000, otherSlider);
    EXPECT_EQ(other->GetValue(), 5000);  // ignored: 30 ms after the first edit's scroll
    other->OnBuddyScroll(ScrollCode::kThumbPosition, 2000, otherSlider);
    EXPECT_EQ(other->GetValue(), 8000);  // the drag's final position is never dropped
}

TEST_F(NumEditFixture, DraggedThumbEndsAtItsReleasePosition)
{
    edit->AttachSlider(slider, 0, 10000, 5000, false, 1);
    int scrolled = 0;
    QObject::connect(edit, &CNumEdit::Scrolled, [&] { ++scrolled; });
    slider->setSliderDown(true);
    slider->setSliderPosition(4000);  // tracked: passes
    slider->setSliderPosition(3000);  // within 50 ms: thinned out
    // Still the value of position 4000, because the move to 3000 was dropped.
    EXPECT_EQ(edit->GetValue(), 6000);
    slider->setSliderDown(false);  // release: the final position arrives as code 4
    EXPECT_EQ(edit->GetValue(), 7000);
    // Of the three scrolls, the first move and the release got through.
    EXPECT_EQ(scrolled, 2);
}

TEST_F(NumEditFixture, ReattachingStopsHearingTheOldBuddy)
{
    edit->AttachSlider(slider, 0, 10000, 5000, false, 1);
    auto* other = new QSlider(Qt::Vertical, &dialog);
    edit->AttachSlider(other, 0, 10000, 5000, false, 1);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(edit->GetValue(), 5000);
    // Advancing the clock rules out the throttle as a reason for the new buddy's scroll to be
    // ignored.
    clock.Advance(50);
    other->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page is 1000 positions, so 5000 falls to 4000.
    EXPECT_EQ(edit->GetValue(), 4000);
}

TEST_F(NumEditFixture, LineScrollsStartFromTheRememberedPosition)
{
    edit->AttachSlider(slider, 0, 10000, 5000, false, 1);
    slider->setValue(100);  // moved behind the binding's back
    edit->OnBuddyScroll(ScrollCode::kLineDown, 0, slider);
    // The step counts from the remembered position 5000, giving 5001 and the value 4999. Counting
    // from the slider's 100 would give 9899.
    EXPECT_EQ(edit->GetValue(), 4999);
    EXPECT_EQ(edit->GetPosition(), 5001);
    EXPECT_EQ(slider->value(), 5001);
}

TEST_F(NumEditFixture, ScrollBarBindingChecksItsSpan)
{
    auto* bar = new QScrollBar(Qt::Horizontal, &dialog);
    SetControlId(bar, 1234);
    bar->setRange(0, 99);
    bar->setValue(7);
    // A span of 40000 is refused, and a refused binding must leave the bar's range and value as
    // they were.
    EXPECT_EQ(edit->AttachScrollBar(1234, 0, 40000, 0, false, 1), 0);
    EXPECT_EQ(bar->maximum(), 99);  // untouched
    EXPECT_EQ(bar->value(), 7);
    EXPECT_EQ(edit->AttachScrollBar(4321, 0, 100, 0, false, 1), 0);  // no such control
    // 20000 units over 10000 positions make 2 units a position. The line step is 2 positions, so a
    // line down takes 4 units off: 10000 - 4 = 9996.
    EXPECT_EQ(edit->AttachScrollBar(1234, 0, 20000, 10000, false, 1), 1);
    EXPECT_EQ(edit->GetLineStep(), 2);
    EXPECT_EQ(bar->maximum(), kSliderPositions);
    EXPECT_EQ(bar->value(), 5000);
    edit->OnBuddyScroll(ScrollCode::kLineDown, 0, bar);
    EXPECT_EQ(edit->GetValue(), 9996);  // two positions, half a value unit each
    EXPECT_EQ(bar->value(), 5002);
}

TEST_F(NumEditFixture, ReversedSymmetricRange)
{
    auto* bar = new QScrollBar(Qt::Vertical, &dialog);
    SetControlId(bar, 77);
    // The first bound is larger than the second. Position 0 still belongs to the second one,
    // -1200, and the value 0 lies in the middle at 5000.
    ASSERT_EQ(edit->AttachScrollBar(77, 1200, -1200, 0, false, 100), 1);
    EXPECT_EQ(bar->value(), 5000);
    Retype("-20");
    LoseFocus(edit);
    // -20 means -2000 at divisor 100 and is clamped to -1200, so clamping has to work with the
    // bounds swapped.
    EXPECT_EQ(edit->GetValue(), -1200);
    EXPECT_EQ(bar->value(), 0);  // -12.00 at position 0
    Retype("5");
    EXPECT_EQ(edit->GetValue(), 500);
}

TEST_F(NumEditFixture, HideAndDisableTakeTheSliderAlong)
{
    // A child widget that has never been shown counts as hidden, so the dialog is shown first to
    // give the checks below a meaning.
    dialog.show();
    edit->AttachSlider(slider, 0, 10, 5, false, 1);
    edit->HideWithBuddy(true);
    EXPECT_TRUE(slider->isHidden());
    EXPECT_TRUE(edit->isHidden());
    edit->DisableWithBuddy(true);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
}

}  // namespace
