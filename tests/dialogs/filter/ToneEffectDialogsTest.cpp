// tests/dialogs/filter/ToneEffectDialogsTest.cpp — the filter sweeper, channel blender, virtual
// valve amplifier and punch and crunch windows offscreen: their controls drive the filter, presets
// come back into the controls, the sweeper does nothing without a wave window, the blender refuses
// a crossover outside its range, the valve window's layouts follow its switches, the band display's
// drags reach the filter, and the meters the filters feed reach the windows on the GUI thread.
#include "dialogs/filter/BandGainMeter.h"
#include "dialogs/filter/BlenderDlg.h"
#include "dialogs/filter/EnhancerDisplay.h"
#include "dialogs/filter/EnhancerDlg.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/OperatingMeter.h"
#include "dialogs/filter/SweeperDlg.h"
#include "dialogs/filter/TubeSoundDlg.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Led.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include "OpenFilterWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <memory>
#include <thread>

namespace {

// Counts the runs a window asks for.
struct RunCounter {
    int runs = 0;
    // The installed function keeps a pointer to this object, so a counter must stay where it was
    // built for as long as it is installed. It returns 1 without touching the filter, which lets a
    // test see that a run was asked for without processing audio.
    RunCounter()
    {
        SetFilterRunner([this](int, COvFilter*, IFilterDialogLink*, bool, ChannelMode) {
            ++runs;
            return 1;
        });
    }
    // Without this, the runner would still point at a destroyed counter when the next test asks
    // for a run. It sets null and does not put back a runner that was there before.
    ~RunCounter() { SetFilterRunner(nullptr); }
};

TEST(SweeperWindow, ControlsDriveTheFilterAndComeBackFromAPreset)
{
    auto dialog = OpenFilterWindow<CSweeper>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetFilter(), nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CSweeper::kType);
    dialog->Start()->SetValue(500);
    dialog->Stop()->SetValue(8000);
    dialog->FilterKind()->button(2)->click();
    dialog->SweepKind()->button(1)->click();  // logarithmic: sent at once
    // The slots are start, stop, filter type and sweep type, the last two being the ids of the
    // chosen buttons.
    const COvFilter::FilterParams expected{500, 8000, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(dialog->GetFilter()->GetParams(), expected);

    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog rising notch"), 1);
    // The start and the filter type are moved away from the saved values, so finding 500 and 2
    // again proves that the preset reached the controls.
    dialog->Start()->SetValue(20);
    dialog->FilterKind()->button(0)->click();
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog rising notch"), 0);
    dialog->FilterToControls();
    EXPECT_EQ(dialog->Start()->GetValue(), 500);
    EXPECT_EQ(dialog->FilterKind()->checkedId(), 2);
    EXPECT_EQ(dialog->SweepKind()->checkedId(), 1);
}

TEST(SweeperWindow, NoFilterTypeChosenSendsMinusOne)
{
    auto dialog = OpenFilterWindow<CSweeper>();
    ASSERT_NE(dialog, nullptr);
    // QButtonGroup reports -1 when no button is checked, and the filter uses the same number for
    // no type. The test takes it both ways: filter to controls, then controls back to filter.
    dialog->GetFilter()->SetParams({100, 200, -1, 0, 0, 0, 0, 0, 0, 0, 0});
    dialog->FilterToControls();
    EXPECT_EQ(dialog->FilterKind()->checkedId(), -1);
    ASSERT_TRUE(dialog->ControlsToFilter());
    EXPECT_EQ(dialog->GetFilter()->GetParams()[2], -1);
}

TEST(SweeperWindow, RunWithoutAWaveWindowDoesNothing)
{
    auto dialog = OpenFilterWindow<CSweeper>();
    ASSERT_NE(dialog, nullptr);
    // With the counter installed, a count of 0 means that Run gave up before it reached the
    // runner.
    RunCounter counter;
    dialog->Run();
    EXPECT_EQ(counter.runs, 0);
}

TEST(BlenderWindow, ControlsDriveTheFilter)
{
    auto dialog = OpenFilterWindow<CBlender>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CBlender::kType);
    EXPECT_FALSE(dialog->Crossover()->isEnabled());
    dialog->LeftBlend()->SetValue(30);
    dialog->RightBlend()->SetValue(100);
    dialog->BlendToMono()->click();
    EXPECT_TRUE(dialog->Crossover()->isEnabled());
    dialog->Crossover()->setValue(300);  // sent at once
    dialog->InvertRight()->click();
    dialog->Band()->button(0)->click();  // Above
    // The slots are left, right, blend to mono, crossover, invert left, invert right and band.
    // Band id 0 leaves its slot at 0, while 1 is the id that the preset test below restores.
    const COvFilter::FilterParams expected{30, 100, 1, 300, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(dialog->GetFilter()->GetParams(), expected);
}

TEST(BlenderWindow, ACrossoverOutsideItsRangeStopsTheRunWithAMessage)
{
    auto dialog = OpenFilterWindow<CBlender>();
    ASSERT_NE(dialog, nullptr);
    dialog->BlendToMono()->click();
    // A valid value goes to the filter first, so the check after the refused run has a known last
    // good crossover to find.
    dialog->Crossover()->setValue(250);
    RunCounter counter;
    TestMessages().Clear();
    {
        // The box normally sends each change at once. With its signals blocked the 5 stays in the
        // box alone, so it is the check made by Run that meets it. The block ends with the scope,
        // before the run.
        const QSignalBlocker quiet(dialog->Crossover());
        dialog->Crossover()->setValue(5);
    }
    dialog->Run();
    EXPECT_EQ(counter.runs, 0);
    ASSERT_EQ(TestMessages().Shown().size(), 1u);
    EXPECT_TRUE(TestMessages().Shown()[0].text.contains("10000"));
    EXPECT_EQ(dialog->GetFilter()->GetParams()[3], 250);  // the refused value was not sent

    // The upper limit itself is allowed, so the range includes 10000 and the same window can run
    // once the value is corrected.
    dialog->Crossover()->setValue(10000);
    dialog->Run();
    EXPECT_EQ(counter.runs, 1);
}

TEST(BlenderWindow, ADisabledCrossoverBoxNeverStopsARun)
{
    auto dialog = OpenFilterWindow<CBlender>();
    ASSERT_NE(dialog, nullptr);
    {
        // The same silent change as in the test before, but with the box disabled: a 0 that nobody
        // can edit must neither raise the message nor hold back the run.
        const QSignalBlocker quiet(dialog->Crossover());
        dialog->Crossover()->setValue(0);  // what the first run shows
    }
    ASSERT_FALSE(dialog->Crossover()->isEnabled());
    RunCounter counter;
    TestMessages().Clear();
    dialog->Run();
    EXPECT_EQ(counter.runs, 1);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(BlenderWindow, LoadingAPresetLeavesTheCrossoverBoxAsItWas)
{
    auto dialog = OpenFilterWindow<CBlender>();
    ASSERT_NE(dialog, nullptr);
    dialog->GetFilter()->SetParams({10, 20, 1, 500, 1, 0, 1, 0, 0, 0, 0});
    ASSERT_EQ(dialog->GetFilter()->SavePreset("Dialog bass mono"), 1);
    ASSERT_EQ(dialog->GetFilter()->LoadPreset("Dialog bass mono"), 0);
    dialog->FilterToControls();
    // The preset checks the mono box and fills in the crossover of 500, but the crossover box
    // stays disabled; in the tests above it was a click on the mono box that enabled it.
    EXPECT_TRUE(dialog->BlendToMono()->isChecked());
    EXPECT_FALSE(dialog->Crossover()->isEnabled());
    EXPECT_EQ(dialog->Crossover()->value(), 500);
    EXPECT_EQ(dialog->LeftBlend()->GetValue(), 10);
    EXPECT_TRUE(dialog->InvertLeft()->isChecked());
    EXPECT_EQ(dialog->Band()->checkedId(), 1);
}

TEST(ValveWindow, ControlsDriveTheFilter)
{
    auto dialog = OpenFilterWindow<CTubeSound>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CTubeSound::kType);
    // The operating point and the valve buttons are visible only in the advanced layout, so it is
    // switched on before they are used.
    dialog->Advanced()->click();
    dialog->Drive()->SetValue(70);
    dialog->OperatingPoint()->SetValue(-40);
    dialog->Detail()->SetValue(12);
    dialog->Mix()->SetValue(60);
    dialog->Valve()->button(9)->click();
    dialog->Spectrum()->button(3)->click();
    dialog->HiNoise()->click();
    // The slots do not follow the order of the calls above: mix, detail, operating point, drive,
    // valve and spectrum come first, and the noise switch is in slot 9.
    const COvFilter::FilterParams expected{60, 12, -40, 70, 9, 3, 0, 0, 0, 1, 0};
    EXPECT_EQ(dialog->GetFilter()->GetParams(), expected);
    EXPECT_EQ(dialog->DetailLabel()->text(), "Threshold");
    // isVisibleTo asks whether the light would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(dialog->GateLed()->isVisibleTo(dialog.get()));
    dialog->HiNoise()->click();
    EXPECT_EQ(dialog->DetailLabel()->text(), "Detail");
    EXPECT_FALSE(dialog->GateLed()->isVisibleTo(dialog.get()));
}

TEST(ValveWindow, FullRangeHidesTheDetailInBothLayouts)
{
    auto dialog = OpenFilterWindow<CTubeSound>();
    ASSERT_NE(dialog, nullptr);
    for (bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        // A click toggles the switch, and its first state comes from the saved profile, so it is
        // clicked only when it differs from the layout wanted.
        if (dialog->Advanced()->isChecked() != advanced) dialog->Advanced()->click();
        dialog->Spectrum()->button(2)->click();
        EXPECT_FALSE(dialog->Detail()->isVisibleTo(dialog.get()));
        dialog->Spectrum()->button(1)->click();
        EXPECT_TRUE(dialog->Detail()->isVisibleTo(dialog.get()));
        EXPECT_EQ(dialog->OperatingPoint()->isVisibleTo(dialog.get()), advanced);
        EXPECT_EQ(dialog->Valve()->button(0)->isVisibleTo(dialog.get()), advanced);
    }
}

TEST(ValveWindow, TheAdvancedChoiceIsRememberedWhenTheWindowCloses)
{
    // The profile outlives a single window, so a known 0 is written first; a 1 left by another
    // test would make the click below turn the choice off.
    WriteProfileInt("TubeSound", "Advanced", 0);
    {
        auto dialog = OpenFilterWindow<CTubeSound>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->Advanced()->isChecked());
        dialog->Advanced()->click();
        dialog->close();  // deletes itself later
        // The closed window deletes itself, so the smart pointer has to let go of it or it would
        // be deleted twice. The deferred delete is then delivered by hand, as no event loop is
        // running here to do it.
        dialog.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(GetProfileInt("TubeSound", "Advanced", 0), 1);
    auto again = OpenFilterWindow<CTubeSound>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Advanced()->isChecked());
    EXPECT_TRUE(again->OperatingPoint()->isVisibleTo(again.get()));
}

TEST(ValveWindow, TheMeterFollowsTheFilterOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CTubeSound>();
    ASSERT_NE(dialog, nullptr);
    ITubeMeterLink* link = dialog.get();
    std::thread run([link] { link->DrawOperatingMeter(-0.25, 0.75, 0); });
    // After the join the call from the other thread is complete, so an unchanged meter on the next
    // line means that the update was queued, not that it was late.
    run.join();
    EXPECT_EQ(dialog->Meter()->Maximum(), 0.0);  // nothing touched the widget off its thread
    EXPECT_FALSE(dialog->GateLed()->GetState() == CLed::kLit);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Meter()->Minimum(), -0.25);
    EXPECT_EQ(dialog->Meter()->Maximum(), 0.75);
    EXPECT_TRUE(dialog->GateLed()->GetState() == CLed::kLit);  // a flag of 0 pings the light

    // The light is put out by hand, because it is still lit from the first call and would hide
    // whether a flag of 1 lights it.
    dialog->GateLed()->SetOnOff(false);
    link->DrawOperatingMeter(0.1, 0.1, 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dialog->GateLed()->GetState() == CLed::kLit);
}

TEST(ValveWindow, AMeterQueuedForAClosedWindowIsDropped)
{
    auto dialog = OpenFilterWindow<CTubeSound>();
    ASSERT_NE(dialog, nullptr);
    dialog->DrawOperatingMeter(0, 1, 0);
    dialog->OnClip();
    // Both calls have left work queued for this window. Deleting it before the queue is delivered
    // is the order under test; Qt discards events posted to an object when that object is
    // destroyed.
    dialog.reset();
    QCoreApplication::sendPostedEvents();  // must not touch the deleted widgets (ASan)
    SUCCEED();
}

TEST(OperatingMeter, BarIsAtLeastTwoPixelsAndStaysOnTheScale)
{
    struct Case {
        const char* name;
        double low, high;
        int top, bottom;
    };
    // On a bar 100 rows high, 1.0 is row 0, 0.0 is row 50 and -1.0 is row 100. The single value
    // 0.5 falls on row 25 and is widened to 24 to 26; at 1.0 the same widening is cut at the top,
    // which leaves 0 to 1.
    const Case cases[] = {
        {"full swing", -1.0, 1.0, 0, 100},       {"upper half", 0.0, 1.0, 0, 50},
        {"one value", 0.5, 0.5, 24, 26},         {"at the top edge", 1.0, 1.0, 0, 1},
        {"beyond the scale", -7.0, 9.0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [top, bottom] = COperatingMeter::BarRows(c.low, c.high, 100);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt's held buttons describe the state after the event, so a release no longer counts the left
    // button, while a press and a move of a drag do.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so a test can read the filter right after a move, and
    // the event can live on the stack.
    QCoreApplication::sendEvent(widget, &event);
}

TEST(PunchAndCrunchWindow, SlidersModeAndThresholdDragsDriveTheFilter)
{
    auto dialog = OpenFilterWindow<CEnhancer>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFilter()->GetType(), CEnhancer::kType);
    CEnhancerDisplay* display = dialog->Display();
    // The fixed size makes the pixel arithmetic exact: 200 rows cover 60 dB, so one row is 0.3 dB,
    // or 3 in the filter's tenths of a dB.
    display->setFixedSize(306, 206);  // drawing area 300 x 200 from (3, 3)
    dialog->Ratio()->SetValue(40);
    dialog->Attack()->SetValue(55);
    dialog->Release()->SetValue(80);
    dialog->Output()->SetValue(-35);
    dialog->Mode()->button(2)->click();
    // Drag band 2 (between the 125 Hz and 900 Hz lines) to half the height: -30 dB.
    const int x = (display->XOfFrequency(125) + display->XOfFrequency(900)) / 2;
    Mouse(display, QEvent::MouseButtonPress, {x, 50});
    Mouse(display, QEvent::MouseMove, {x, 3 + 100});
    Mouse(display, QEvent::MouseButtonRelease, {x, 3 + 100});
    const auto p = dialog->GetFilter()->GetParams();
    // Bands count from 0 in the parameters, so band 2 is slot 1. Row 100 of 200 is -30 dB, stored
    // as -300.
    EXPECT_EQ(p[1], -300);
    EXPECT_EQ(p[4], 40);
    EXPECT_EQ(p[5], 55);
    EXPECT_EQ(p[6], 80);
    EXPECT_EQ(p[7], -35);
    EXPECT_EQ(p[8], 2);
    EXPECT_EQ(dialog->MeterTitle()->text(), "Gain Change (dB)");

    // The top of the display is 0 dB, the bottom -60 dB; leaving the display drops the pick.
    const int lows = display->XOfFrequency(40);
    Mouse(display, QEvent::MouseButtonPress, {lows, 50});
    Mouse(display, QEvent::MouseMove, {lows, 3});
    EXPECT_EQ(dialog->GetFilter()->GetParams()[0], 0);
    Mouse(display, QEvent::MouseMove, {lows, 3 + 199});
    // Row 199 is the last one inside the drawing area: 199 times 0.3 is 59.7 dB, hence -597 and
    // not -600.
    EXPECT_EQ(dialog->GetFilter()->GetParams()[0], -597);
    // Row 400 lies below the 206 pixel display and ends the drag, so the move back inside, with no
    // new press, must leave the threshold at -597.
    Mouse(display, QEvent::MouseMove, {lows, 400});
    Mouse(display, QEvent::MouseMove, {lows, 3 + 50});
    EXPECT_EQ(dialog->GetFilter()->GetParams()[0], -597);
}

// The Ratio field shows "10.0" with a digit's width to spare beside its frame and margins.
TEST(PunchAndCrunchWindow, TheRatioFieldHasRoomForTenPointZero)
{
    auto dialog = OpenFilterWindow<CEnhancer>();
    ASSERT_NE(dialog, nullptr);
    // The width is only meaningful once the window has been shown and its layout has run, hence
    // the show and the event pass before measuring.
    dialog->show();
    QCoreApplication::processEvents();
    CNumEdit* ratio = dialog->Ratio();
    ratio->SetValue(100);
    ASSERT_EQ(ratio->text().trimmed(), "10.0");
    const QFontMetrics metrics = ratio->fontMetrics();
    const int frame = 2 * ratio->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    constexpr int kTextSideSpace = 2 * 2;  // the edit's own space beside its text
    const int needed = metrics.horizontalAdvance("10.0") + metrics.horizontalAdvance('0') + frame +
                       kTextSideSpace + ratio->textMargins().left() + ratio->textMargins().right();
    EXPECT_GE(ratio->width(), needed);
}

TEST(PunchAndCrunchWindow, ExpanderCapsTheRatio)
{
    auto dialog = OpenFilterWindow<CEnhancer>();
    ASSERT_NE(dialog, nullptr);
    dialog->Mode()->button(0)->click();
    // 200 is allowed for the compressor, whose limit is 300. Changing to the expander sets it to
    // 100, not to the new maximum of 150, and the filter receives the new value as well.
    dialog->Ratio()->SetValue(200);
    dialog->Mode()->button(1)->click();
    EXPECT_EQ(dialog->Ratio()->GetValue(), 100);
    EXPECT_EQ(dialog->Ratio()->GetMax(), 150);
    EXPECT_EQ(dialog->MeterTitle()->text(), "Expansion (dB)");
    EXPECT_EQ(dialog->GetFilter()->GetParams()[4], 100);
    dialog->Mode()->button(0)->click();
    EXPECT_EQ(dialog->Ratio()->GetMax(), 300);
    EXPECT_EQ(dialog->MeterTitle()->text(), "Compression (dB)");
}

TEST(PunchAndCrunchWindow, CrossoversDragOnlyInVariableModeAndResetWhenItEnds)
{
    auto dialog = OpenFilterWindow<CEnhancer>();
    ASSERT_NE(dialog, nullptr);
    CEnhancerDisplay* display = dialog->Display();
    display->setFixedSize(306, 206);
    const int line = display->XOfFrequency(900);
    Mouse(display, QEvent::MouseButtonPress, {line, 100});
    // The pointer is on the 900 Hz line, where variable mode would pick it up; the same press and
    // move are repeated below once that mode is on.
    Mouse(display, QEvent::MouseMove, {line + 20, 100});  // fixed mode: nothing moves
    EXPECT_EQ(display->Crossovers()[1], 900);

    dialog->VariableFreq()->click();
    Mouse(display, QEvent::MouseButtonPress, {line, 100});
    Mouse(display, QEvent::MouseMove, {line + 20, 100});
    const double moved = display->Crossovers()[1];
    EXPECT_GT(moved, 1000);
    double curves[4] = {};
    dialog->GetFilter()->GetCurves(curves, nullptr, nullptr, nullptr, nullptr);
    // The first array of GetCurves holds the crossovers in the display's order. The comparison is
    // exact, so the filter must get the very number that the display holds, unrounded.
    EXPECT_EQ(curves[1], moved);
    // At or past its upper neighbour: refused.
    Mouse(display, QEvent::MouseMove, {display->XOfFrequency(4500) + 2, 100});
    // A refused move keeps the last accepted position; the line is not pushed up against its
    // neighbour at 4500 Hz.
    EXPECT_EQ(display->Crossovers()[1], moved);
    Mouse(display, QEvent::MouseButtonRelease, {line, 100});

    // Leaving variable mode brings back all three default crossovers, including the one just
    // dragged.
    dialog->VariableFreq()->click();
    EXPECT_EQ(display->Crossovers()[0], 125);
    EXPECT_EQ(display->Crossovers()[1], 900);
    EXPECT_EQ(display->Crossovers()[2], 4500);
}

TEST(PunchAndCrunchWindow, TheMeterRecordReachesTheMetersOnTheGuiThread)
{
    auto dialog = OpenFilterWindow<CEnhancer>();
    ASSERT_NE(dialog, nullptr);
    std::array<double, CEnhancerFilter::kMeterValues> record{0.5, 0.25, 1,   1,   0,
                                                             0.1, 0.2,  0.3, 0.4, 0};
    IFilterDialogLink* link = dialog.get();
    std::thread run([link, &record] {
        // The message carries only the address of the caller's record, so the window has to copy
        // the values before PostFeedback returns. The fill with 7 after the join would show up in
        // the meters if it had kept the address.
        link->PostFeedback(CEnhancerFilter::kMeterMessage, 0,
                           reinterpret_cast<std::intptr_t>(record.data()));
    });
    run.join();
    record.fill(7);                               // the window copied the record when it was posted
    EXPECT_EQ(dialog->BandMeter(0)->Value(), 1);  // nothing touched the widget off its thread
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->BandMeter(0)->Value(), 0.5);
    EXPECT_EQ(dialog->BandMeter(1)->Value(), 0.25);

    // OnClip is queued like the meter values, so the light is checked only after the posted events
    // have been delivered.
    dialog->OnClip();  // not previewing: the overload light latches
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Overload()->GetState(), CLed::kLit);
    EXPECT_FALSE(dialog->Overload()->IsFlashing());
}

TEST(BandGainMeter, BarsFollowTheModesLaw)
{
    struct Case {
        const char* name;
        double gain;
        int mode;
        QRect bar;
    };
    // Bars are x, y, width and height in an area of 100 by 8. The compressor's bar grows from the
    // right edge, the expander's from the left, and the ALC's from the middle, to the right for a
    // raise and to the left for a cut. A gain of 0 is held at the end of the scale, so the ALC
    // draws it like 0.1.
    const Case cases[] = {
        {"compressor halves", 0.5, CEnhancerFilter::kCompressor, QRect(50, 0, 50, 8)},
        {"compressor untouched", 1.0, CEnhancerFilter::kCompressor, QRect(100, 0, 0, 8)},
        {"compressor zero gain", 0.0, CEnhancerFilter::kCompressor, QRect(1, 0, 99, 8)},
        {"expander ten times", 10.0, CEnhancerFilter::kExpander, QRect(0, 0, 100, 8)},
        {"expander below unity", 0.5, CEnhancerFilter::kExpander, QRect(0, 0, 0, 8)},
        {"alc raises", 10.0, CEnhancerFilter::kAlc, QRect(50, 0, 50, 8)},
        {"alc lowers", 0.1, CEnhancerFilter::kAlc, QRect(0, 0, 50, 8)},
        {"alc zero stays inside", 0.0, CEnhancerFilter::kAlc, QRect(0, 0, 50, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QRect equality also compares the position of an empty bar: at rest the compressor's must
        // stand at x 100 and the expander's at x 0.
        EXPECT_EQ(CBandGainMeter::BarFor(c.gain, c.mode, 100, 8), c.bar);
    }
}

}  // namespace
