// tests/document/WaveViewMouseTest.cpp — mouse editing on the offscreen wave view: mouse events
// sent to a pane's display area as the user gives them (press, moves with the button held,
// release), and what they do to the selection, the markers, the zoom and the file.
#include "WaveViewMouseFixture.h"

#include "document/WaveViewMouse.h"

#include <gtest/gtest.h>

// Runs wave-view mouse gestures against a real document and compares the outcome in bytes of wave
// data. A test opens a fresh MouseProgram, sets selection and markers straight on the pane, then
// lets a Mouse send events to the pane's display widget. The view's handler turns them into
// selection, marker, zoom or undo changes, which are read back through the pane and the document.
// Expected positions come from the pane's own pixel conversion, so they hold only while the
// visible range is the one in force during the gesture. The last test needs no window and checks
// the scrub speed by itself.
TEST(WaveViewMouse, DragsSelectAndMove)
{
    // The gesture receives the program as well as the mouse because some x values come from
    // PositionToX, which gives a usable answer only once the view is open and sized.
    struct Case {
        const char* name;
        uint32_t selStart, selEnd;  // bytes before
        std::function<void(MouseProgram&, Mouse&)> gesture;
        std::function<void(MouseProgram&)> check;
    };
    const Case cases[] = {
        {"a rubber band from the first move", 0, 4,
         [](MouseProgram&, Mouse& m) { m.Drag(200, 400); },
         [](MouseProgram& p) {
             EXPECT_EQ(p.Pane().GetSelStart(), p.At(200));
             EXPECT_EQ(p.Pane().GetSelEnd(), p.At(400));
         }},
        {"a rubber band from the press, however far the first move lies from it", 0, 4,
         [](MouseProgram&, Mouse& m) {
             m.Press(399);
             m.DragTo(405);
             m.DragTo(600);
             m.Release(600);
         },
         [](MouseProgram& p) {
             // Guards the case itself: if both pixels fell on one position, a band started at the
             // first move could not be told from one started at the press.
             ASSERT_NE(p.At(399), p.At(405));
             EXPECT_EQ(p.Pane().GetSelStart(), p.At(399));
             EXPECT_EQ(p.Pane().GetSelEnd(), p.At(600));
         }},
        {"a leftward rubber band", 0, 4, [](MouseProgram&, Mouse& m) { m.Drag(500, 300); },
         [](MouseProgram& p) {
             EXPECT_EQ(p.Pane().GetSelStart(), p.At(300));
             EXPECT_EQ(p.Pane().GetSelEnd(), p.At(500));
         }},
        {"a drag shorter than the threshold is a click", 0, 4,
         [](MouseProgram&, Mouse& m) { m.Drag(300, 304); },
         [](MouseProgram& p) {
             // Four pixels stay below the drag threshold, so the old selection of 0 to 4 survives
             // and the click position is taken from the release at 304, not from the press at 300.
             EXPECT_EQ(p.Pane().GetSelStart(), 0u);
             EXPECT_EQ(p.Pane().GetSelEnd(), 4u);
             EXPECT_EQ(p.Pane().Cursor().GetClickPosition(), p.At(304));
         }},
        {"the selection start dragged past the end swaps them", 2000, 6000,
         [](MouseProgram& p, Mouse& m) {
             m.Drag(p.Pane().PositionToX(2000), p.Pane().PositionToX(9000));
         },
         [](MouseProgram& p) {
             // The edge that was not dragged keeps its exact byte, 6000. The dragged one passes
             // through whole pixels: 16000 bytes across fewer than 900 pixels make at least 17
             // bytes a pixel, so 40 allows about two pixels.
             EXPECT_EQ(p.Pane().GetSelStart(), 6000u);
             EXPECT_NEAR(double(p.Pane().GetSelEnd()), 9000.0, 40.0);
         }},
        {"the selection end dragged before the start swaps them", 6000, 9000,
         [](MouseProgram& p, Mouse& m) {
             m.Drag(p.Pane().PositionToX(9000), p.Pane().PositionToX(2000));
         },
         [](MouseProgram& p) {
             EXPECT_NEAR(double(p.Pane().GetSelStart()), 2000.0, 40.0);
             EXPECT_EQ(p.Pane().GetSelEnd(), 6000u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps selection, click position and zoom from leaking into
        // the next one.
        MouseProgram program;
        ASSERT_TRUE(program.OpenView());
        program.Pane().SetSelectionStart(c.selStart);
        program.Pane().SetSelectionEnd(c.selEnd);
        Mouse mouse = program.SourceMouse();
        c.gesture(program, mouse);
        c.check(program);
        EXPECT_TRUE(DataBytes(program.path) == program.original) << "no gesture edits audio";
    }
}

TEST(WaveViewMouse, MarkersAreDraggedUnlessLockedWithoutCtrl)
{
    struct Case {
        const char* name;
        bool locked;
        Qt::KeyboardModifiers modifiers;
        bool moves;
    };
    const Case cases[] = {{"unlocked", false, Qt::NoModifier, true},
                          {"locked", true, Qt::NoModifier, false},
                          {"locked, Ctrl held", true, Qt::ControlModifier, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseProgram program;
        ASSERT_TRUE(program.OpenView());
        // Parks the selection at the far left, so that the press at byte 8000 meets the marker and
        // not a selection edge.
        program.Pane().SetSelectionStart(0);
        program.Pane().SetSelectionEnd(4);
        program.Pane().Markers().AddMarker(8000);
        program.Pane().Markers().SaveMarkers();
        program.view->SetMarkersLocked(c.locked);
        Mouse mouse = program.SourceMouse();
        mouse.modifiers = c.modifiers;
        const int from = program.Pane().PositionToX(8000);
        mouse.Drag(from, from + 150);
        // A moved marker takes the position of the pixel it was dropped on, while a locked one
        // must still hold exactly 8000, with no rounding through pixels.
        if (c.moves)
            EXPECT_EQ(program.Pane().Markers().GetMarkerPosition(0), program.At(from + 150));
        else
            EXPECT_EQ(program.Pane().Markers().GetMarkerPosition(0), 8000u);
    }
}

TEST(WaveViewMouse, ShiftDragZoomsAndShiftClickInterpolates)
{
    MouseProgram program;
    ASSERT_TRUE(program.OpenView());
    const uint32_t visibleWidth = program.Pane().GetVisibleEnd() - program.Pane().GetVisibleStart();
    program.Pane().SetSelectionStart(15000);  // its ends lie outside the box
    program.Pane().SetSelectionEnd(15400);
    Mouse mouse = program.SourceMouse();
    mouse.modifiers = Qt::ShiftModifier;
    TestMessages().Clear();
    mouse.Press(200, 60);
    // The box grows in both directions: x runs from 200 to 500 and y from 60 to 60 + 300 / 3 =
    // 160, matching the release below.
    for (int x = 200; x <= 500; x += 2) mouse.DragTo(x, 60 + (x - 200) / 3);
    mouse.Release(500, 160);
    EXPECT_LT(program.Pane().GetVisibleEnd() - program.Pane().GetVisibleStart(), visibleWidth)
        << "the box zoomed in";
    EXPECT_TRUE(TestMessages().Shown().empty()) << "a drag never interpolates";
    EXPECT_TRUE(DataBytes(program.path) == program.original);

    // Establishes that the zoom left no undo step, so the single step counted further down must
    // come from the click.
    EXPECT_EQ(program.doc->Undo().GetCount(), 0);
    // The start goes to 0 first so that it lies at or before the end after each of the three
    // calls, whatever selection the drag left behind.
    program.Pane().SetSelectionStart(0);
    program.Pane().SetSelectionEnd(15400);
    program.Pane().SetSelectionStart(15000);
    mouse.Press(300);
    mouse.Release(300);
    EXPECT_TRUE(TestMessages().Shown().empty());
    ASSERT_EQ(program.doc->Undo().GetCount(), 1) << "the click ran Interpolate";
    EXPECT_EQ(program.doc->Undo().Step(0)->code, CUndo::kPasteOver);
    const QByteArray data = DataBytes(program.path);
    // Interpolation may rewrite only the 400 selected bytes, 100 stereo frames; the data before
    // 15000 and from 15400 on must match the original. The undo step has to name the same range.
    EXPECT_TRUE(data.left(15000) == program.original.left(15000));
    EXPECT_TRUE(data.mid(15400) == program.original.mid(15400));
    EXPECT_EQ(program.doc->Undo().Step(0)->start, 15000u);
    EXPECT_EQ(program.doc->Undo().Step(0)->end, 15400u);
}

// Only a source wave is opened here, so the destination display receives the click while its pane
// has nothing to show.
TEST(WaveViewMouse, APressOnAnEmptyDestinationKeepsTheSourceActive)
{
    MouseProgram program;
    ASSERT_TRUE(program.OpenView());
    Mouse dest{program.view->DestWidgets().Display()};
    dest.Press(100);
    dest.Release(100);
    EXPECT_TRUE(program.view->IsSourcePaneActive());
}

TEST(WaveViewMouse, DoubleClickSelectsBetweenMarkersOrTheVisibleRange)
{
    MouseProgram program;
    ASSERT_TRUE(program.OpenView());
    Mouse mouse = program.SourceMouse();
    // Follows the order in which Qt delivers a double click: the second press arrives as
    // MouseButtonDblClick, followed by a release of its own.
    const auto doubleClick = [&](int x) {
        mouse.Press(x);
        mouse.Release(x);
        mouse.Send(QEvent::MouseButtonDblClick, x, Qt::LeftButton, Qt::LeftButton);
        mouse.Release(x);
    };
    doubleClick(300);
    EXPECT_EQ(program.Pane().GetSelStart(), program.Pane().GetVisibleStart());
    EXPECT_EQ(program.Pane().GetSelEnd(), program.Pane().GetVisibleEnd());

    program.Pane().Markers().AddMarker(4000);
    program.Pane().Markers().AddMarker(12000);
    program.Pane().Markers().SaveMarkers();
    doubleClick(program.Pane().PositionToX(8000));
    EXPECT_EQ(program.Pane().GetSelStart(), 4000u);
    EXPECT_EQ(program.Pane().GetSelEnd(), 12000u);
}

TEST(WaveViewMouse, HoverCursorFollowsWhatLiesUnderTheMouse)
{
    MouseProgram program;
    ASSERT_TRUE(program.OpenView());
    program.Pane().SetSelectionStart(4000);
    program.Pane().SetSelectionEnd(8000);
    program.Pane().Markers().AddMarker(12000);
    Mouse mouse = program.SourceMouse();
    CWaveViewMouse& state = program.view->Mouse();
    mouse.Hover(program.Pane().PositionToX(12000));
    EXPECT_EQ(state.GetCursorState(), CWaveViewMouse::kMarker);
    // Three pixels beside the selection end still count as being on the edge, so the user need not
    // hit it exactly.
    mouse.Hover(program.Pane().PositionToX(8000) + 3);
    EXPECT_EQ(state.GetCursorState(), CWaveViewMouse::kResize);
    // Byte 10000 is 2000 bytes from both the selection end and the marker, roughly 100 pixels,
    // well out of reach of either.
    mouse.Hover(program.Pane().PositionToX(10000));
    EXPECT_EQ(state.GetCursorState(), CWaveViewMouse::kArrow);
}

TEST(WaveViewMouse, ScrubSpeedIsNeverZeroAndSaturates)
{
    EXPECT_EQ(CWaveViewMouse::ScrubSpeed(0, 800), 1);
    EXPECT_EQ(CWaveViewMouse::ScrubSpeed(80, 800), 500);
    EXPECT_EQ(CWaveViewMouse::ScrubSpeed(-80, 800), -500);
    // A tenth of the width gives 500, yet five times that distance gives 1000 rather than 2500,
    // which shows the cap. The sign follows the direction, and no distance at all still yields 1.
    EXPECT_EQ(CWaveViewMouse::ScrubSpeed(400, 800), 1000);
    EXPECT_EQ(CWaveViewMouse::ScrubSpeed(-400, 800), -1000);
}
