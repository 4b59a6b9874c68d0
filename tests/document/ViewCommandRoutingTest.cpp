// tests/document/ViewCommandRoutingTest.cpp — the zoom, snap and context-menu marker commands the
// document runs on its view, each sent through the main frame's command route as a menu, key or
// toolbar would send it.
#include "DocumentTestProgram.h"
#include "document/DocumentCommandIds.h"

#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>
#include <functional>

namespace {

// Each test starts its own DocumentTestProgram, opens a generated stereo wave with OpenStereo,
// sends a command id through RouteCommand on the frame and reads the outcome from the source pane.
// The expected outcome is a fixed byte range, the result of the same call made directly on the
// view, or a position found through the pane's own pixel mapping. The marker commands carry no
// position: they act on the last right click, so RightClickAt has to run before them.
constexpr int kViewCommandRoutingViewWidth = 640, kViewCommandRoutingViewHeight = 420;

// Returns null when the document or its view is missing, so callers assert before use. The 8000
// frames of two 16-bit channels make 32000 bytes.
CWavorView* OpenStereo(DocumentTestProgram& program, const char* name)
{
    CWavorDoc* doc = program.Open(WriteWave(QString::fromLatin1(name), 2, 8000, 8000));
    if (!doc || !doc->GetView()) return nullptr;
    CWavorView* view = doc->GetView();
    view->resize(kViewCommandRoutingViewWidth, kViewCommandRoutingViewHeight);
    return view;
}

// A right-click release on the source pane's display at x, as the user gives it.
void RightClickAt(CWavorView& view, int x)
{
    QWidget* display = view.SourceWidgets().Display();
    const QPoint at(x, display->height() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), display->mapToGlobal(QPointF(at)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the click position is recorded when this returns, and the
    // event may live on the stack.
    QCoreApplication::sendEvent(display, &release);
    view.ContextMenu()->hide();
}

// The first byte position the pane draws at pixel x or to its right.
uint32_t PositionDrawnAt(const CWaveDisp& pane, int x)
{
    // Steps are 4 bytes, one stereo frame. Several frames share a pixel, so the walk goes left
    // past x and then forward to the first frame at x; the test for 4 keeps the unsigned position
    // from wrapping. x must not lie right of the plot, where the second loop would find no end.
    uint32_t pos = pane.XToPosition(x);
    while (pos >= 4 && pane.PositionToX(pos) >= x) pos -= 4;
    while (pane.PositionToX(pos) < x) pos += 4;
    return pos;
}

struct Range {
    uint32_t start, end;
};

Range Visible(const CWaveDisp& pane)
{
    return {pane.GetVisibleStart(), pane.GetVisibleEnd()};
}

}  // namespace

TEST(ViewCommandRouting, ZoomCommandsRunTheViewsZoomOfTheActivePane)
{
    struct Case {
        const char* name;
        unsigned id;
        std::function<void(CWavorView&)> setUp;
        Range expected;
    };
    const auto selection = [](CWavorView& v) {
        v.SourcePane().SetSelectionStart(4000);
        v.SourcePane().SetSelectionEnd(8000);
    };
    // Zooming first gives the zoom-out commands a saved view to go back to.
    const auto zoomedToSelection = [selection](CWavorView& v) {
        selection(v);
        v.ZoomIn(0);
    };
    // Halving 0..32000 around its centre gives 8000..24000, which Zoom Out X2 doubles back to the
    // whole file.
    const auto middleHalf = [](CWavorView& v) { v.ZoomIn(2); };
    // clang-format off
    const Case cases[] = {
        {"Zoom In (Z) to the selection",      DocCmd::kZoomIn,      selection,         {4000, 8000}},
        {"Zoom In (context menu)",            DocCmd::kZoomInMenu,  selection,         {4000, 8000}},
        {"Zoom In X2",                        DocCmd::kZoomInX2,    [](CWavorView&) {}, {8000, 24000}},
        {"Zoom Out (X) to the previous view", DocCmd::kZoomOut,     zoomedToSelection, {0, 32000}},
        {"Zoom Out (context menu)",           DocCmd::kZoomOutMenu, zoomedToSelection, {0, 32000}},
        {"Zoom Out X2",                       DocCmd::kZoomOutX2,   middleHalf,        {0, 32000}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps the selection and the zoom history of one case out of
        // the next.
        DocumentTestProgram program;
        CWavorView* view = OpenStereo(program, "zoom.wav");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->SourcePane().GetLength(), 32000u);
        c.setUp(*view);
        EXPECT_TRUE(RouteCommand(*program.frame, c.id));
        EXPECT_EQ(Visible(view->SourcePane()).start, c.expected.start);
        EXPECT_EQ(Visible(view->SourcePane()).end, c.expected.end);
    }
}

TEST(ViewCommandRouting, SnapMovesTheActivePanesSelectionToZeroCrossings)
{
    DocumentTestProgram program;
    CWavorView* view = OpenStereo(program, "snap.wav");
    ASSERT_NE(view, nullptr);
    CWaveDisp& pane = view->SourcePane();
    const auto select = [&] {
        pane.SetSelectionStart(400);
        pane.SetSelectionEnd(12000);
    };
    select();
    // The direct call supplies the expected ends, so the test does not depend on the shape of the
    // wave.
    view->SnapToZeroCrossing();
    const Range snapped{pane.GetSelStart(), pane.GetSelEnd()};
    // If the snap left 400 in place, a command that did nothing would pass the comparison below.
    ASSERT_NE(snapped.start, 400u) << "the generated wave has no crossing at 400";

    select();
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kSnapToZero));
    EXPECT_EQ(pane.GetSelStart(), snapped.start);
    EXPECT_EQ(pane.GetSelEnd(), snapped.end);
}

TEST(ViewCommandRouting, AddAMarkerPutsItWhereTheRightClickWas)
{
    DocumentTestProgram program;
    CWavorView* view = OpenStereo(program, "add.wav");
    ASSERT_NE(view, nullptr);
    RightClickAt(*view, view->SourceWidgets().Display()->width() / 3);
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kAddMarkerAtClick));
    CWaveDisp& pane = view->SourcePane();
    ASSERT_EQ(pane.Markers().GetMarkerCount(), 1);
    EXPECT_EQ(pane.Markers().GetMarkerPosition(0), view->LastRightClickPosition());
}

TEST(ViewCommandRouting, DeleteMarkerTakesEveryMarkerWithinFourPixelsOfTheRightClick)
{
    DocumentTestProgram program;
    CWavorView* view = OpenStereo(program, "delete.wav");
    ASSERT_NE(view, nullptr);
    CWaveDisp& pane = view->SourcePane();
    const int x = view->SourceWidgets().Display()->width() / 2;
    const uint32_t near = PositionDrawnAt(pane, x + 4);
    const uint32_t away = PositionDrawnAt(pane, x + 5);
    // PositionDrawnAt may land right of the pixel asked for; the four and five pixel distances
    // mean something only when both are hit exactly.
    ASSERT_EQ(pane.PositionToX(near), x + 4);
    ASSERT_EQ(pane.PositionToX(away), x + 5);
    pane.Markers().AddMarker(PositionDrawnAt(pane, x - 4));
    pane.Markers().AddMarker(away);
    pane.Markers().AddMarker(near);

    RightClickAt(*view, x);
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kDeleteMarkerAtClick));
    ASSERT_EQ(pane.Markers().GetMarkerCount(), 1) << "both markers within four pixels go";
    EXPECT_EQ(pane.Markers().GetMarkerPosition(0), away) << "five pixels away stays";

    // No new click is sent: the command uses the same remembered position, and the marker left is
    // five pixels from it.
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kDeleteMarkerAtClick));
    EXPECT_EQ(pane.Markers().GetMarkerCount(), 1) << "nothing near: nothing deleted";
}
