// document/WaveViewMouse.cpp — the wave view's mouse editing (see the header).
#include "WaveViewMouse.h"

#include "DisplayInfo.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "WavePane.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/WaveIO.h"
#include "platform/ui/CommandTarget.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Speed given to the transport the moment a scrub starts. Later moves replace it with ScrubSpeed's
// value, which lies in -1000..1000.
constexpr int kScrubStartSpeed = 50;

// The limit is inclusive: with 6 pixels and the position drawn at x 100, 94 to 106 hit. MarkerNear
// compares strictly, so its callers pass kHitPixels + 1 to get the same reach.
bool Near(const CWaveDisp& pane, uint32_t position, int x, int pixels)
{
    return std::abs(pane.PositionToX(position) - x) < pixels + 1;
}

// The first marker within `pixels` of x, or -1.
int MarkerNear(const CWaveDisp& pane, int x, int pixels)
{
    // List order decides, not distance: with markers drawn at 100 and 104, x = 104 yields the one
    // at 100 if it comes first in the list.
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        if (std::abs(pane.PositionToX(pane.Markers().GetMarkerPosition(i)) - x) < pixels) return i;
    return -1;
}

// The right and bottom edges are outside: a plot from 10 to 110 takes x = 109 but not 110.
bool InsidePlot(const CWaveDisp& pane, QPoint point)
{
    const PaneRect r = pane.GetPlotRect();
    return point.x() >= r.left && point.x() < r.right && point.y() >= r.top && point.y() < r.bottom;
}

// A pixel past the end of the audio gives the length, so selections and markers set from the mouse
// never go beyond it.
uint32_t PositionAt(const CWaveDisp& pane, int x)
{
    return std::min(pane.XToPosition(x), pane.GetLength());
}

}  // namespace

// The product is taken in 64 bits so a large dx cannot overflow, and a width of 0 counts as 1.
// Over a width of 1000, dx 30 gives 150 and dx -300 gives -1500, limited to -1000. A result that
// truncates to 0 becomes 1, even for a slightly negative dx.
int CWaveViewMouse::ScrubSpeed(int dx, int width)
{
    const int speed = std::clamp(int(int64_t(dx) * 5000 / std::max(width, 1)), -1000, 1000);
    return speed == 0 ? 1 : speed;
}

// False means the gesture must be ignored: the area is neither pane's, or the destination has no
// file yet. The active pane is set only when it really changes.
bool CWaveViewMouse::ActivatePaneOf(CWaveDisplayArea* area)
{
    if (area == m_view.SourceWidgets().Display()) {
        if (!m_view.IsSourcePaneActive()) m_view.SetSourcePaneActive(true);
        return true;
    }
    if (area == m_view.DestWidgets().Display() && !m_view.DestPane().GetFileName().isEmpty()) {
        if (m_view.IsSourcePaneActive()) m_view.SetSourcePaneActive(false);
        return true;
    }
    return false;
}

void CWaveViewMouse::Press(CWaveDisplayArea* area, QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (CWaveIO::Transport().GetScrubFlag() || DocumentServices().IsStatusProgressActive()) return;
    m_view.StopPlayback();
    if (!ActivatePaneOf(area)) return;
    m_pressed = true;
    // A new selection dragged out starts where the button went down, not where the first move
    // is seen (a quick hand is pixels further by then).
    m_pressX = point.x();
    // Kept from the press because Release receives no modifiers. It must be set before PencilDraws
    // reads it just below.
    m_shiftPress = modifiers.testFlag(Qt::ShiftModifier);
    m_dragSelStart = false;
    if (PencilDraws() && !m_pencilStroke) {
        m_pencilStroke = true;
        // The stroke begins on the press itself, so a click without any move still reaches
        // ApplyPencilEdit on the release.
        m_view.ActivePane().Pencil().BeginPencil(point.x(), point.y());
    }
}

bool CWaveViewMouse::PencilDraws() const
{
    // With Shift the gesture is a zoom box or Interpolate, never a drawing.
    return m_view.IsPencilMode() && !m_shiftPress;
}

void CWaveViewMouse::Move(CWaveDisplayArea* area, QPoint point, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers)
{
    if (DocumentServices().IsStatusProgressActive()) return;
    CWaveDisp& pane = m_view.ActivePane();
    if (!buttons.testFlag(Qt::LeftButton)) {
        m_dragMarker = -1;
        ChooseCursor(area, pane, point.x());
        return;
    }
    // A drag that leaves the plot keeps its state but stops following until the mouse returns.
    // Release does not test this and uses its own point.
    if (!m_pressed || !InsidePlot(pane, point)) return;
    if (PencilDraws()) {
        if (m_pencilStroke) {
            pane.Pencil().PencilMove(point.x(), point.y());
        } else {
            // Reached when Leave dropped the stroke while the button stayed down: drawing resumes
            // as a new stroke from here.
            m_pencilStroke = true;
            pane.Pencil().BeginPencil(point.x(), point.y());
        }
        return;
    }
    if (CWaveIO::Transport().GetScrubFlag()) return Scrub(point.x());
    if (m_dragMarker >= 0 || m_dragSelStart || m_dragSelEnd || m_rubberBand || m_zoomBox)
        return Drag(area, pane, point);
    BeginDrag(pane, point, modifiers);
}

// Decides once per gesture what is being dragged; the flag it sets sends later moves to Drag. The
// order is the priority: marker, selection start, selection end, zoom box, new selection. Each
// choice returns, so no two are set together.
void CWaveViewMouse::BeginDrag(CWaveDisp& pane, QPoint point, Qt::KeyboardModifiers modifiers)
{
    const int x = point.x();
    // Ctrl lets a marker be dragged even while the markers are locked.
    if (!m_view.AreMarkersLocked() || modifiers.testFlag(Qt::ControlModifier)) {
        m_dragMarker = MarkerNear(pane, x, kHitPixels + 1);
        if (m_dragMarker >= 0) return;
    }
    // With an empty selection both ends share a pixel and the start is taken. Dragging right still
    // works, since FinishSelectionEnd swaps the ends.
    if (Near(pane, pane.GetSelStart(), x, kHitPixels)) {
        m_dragSelStart = true;
        return;
    }
    if (Near(pane, pane.GetSelEnd(), x, kHitPixels)) {
        m_dragSelEnd = true;
        return;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        // Unlike a new selection, the zoom box has no minimum distance: the first move with Shift
        // starts it, and the release then no longer runs Interpolate.
        m_zoomBox = true;
        m_zoomFrom = point;
        return;
    }
    if (m_pressX == -1) {
        m_pressX = x;
    } else if (std::abs(m_pressX - x) > m_view.GetMinMousePixels()) {
        m_rubberBand = true;
        m_lastX = m_pressX;
        pane.SetSelectionStart(PositionAt(pane, m_pressX));
    } else {
        m_lastX = x;
    }
}

void CWaveViewMouse::Drag(CWaveDisplayArea* area, CWaveDisp& pane, QPoint point)
{
    const int x = point.x();
    if (m_rubberBand || m_zoomBox) {
        // Only the band on the display follows here; the final selection or zoom is applied by
        // Release.
        const int from = m_zoomBox ? m_zoomFrom.x() : m_pressX;
        area->SetDragSpan(std::min(from, x), std::max(from, x));
        m_lastX = x;
        return;
    }
    pane.Cursor().DrawPlayCursor(
        PositionAt(pane, x));  // a marker or selection end follows the mouse
}

// The first call starts playback and fixes the anchor; later calls steer the speed by the distance
// from that anchor, not from the previous move. It works on the source pane whichever pane is
// active.
void CWaveViewMouse::Scrub(int x)
{
    CWaveIO& transport = CWaveIO::Transport();
    CWavorDoc* doc = m_view.GetDocument();
    CWaveDisp& source = m_view.SourcePane();
    // If playback reaches its end during the scrub, the next move starts it again from the mouse
    // and takes a new anchor there.
    if (transport.IsStopped()) {
        if (!doc) return;
        m_scrubAnchorX = x;
        transport.PlayBuffer(&doc->Source(), PositionAt(source, x), source.GetLength(), &m_view);
        transport.SetScrubSpeed(kScrubStartSpeed, true);
        return;
    }
    const PaneRect plot = source.GetPlotRect();
    transport.SetScrubSpeed(ScrubSpeed(x - m_scrubAnchorX, plot.Width()), true);
}

void CWaveViewMouse::Release(CWaveDisplayArea* area, QPoint point)
{
    if (CWaveIO::Transport().GetScrubFlag()) {
        CWaveIO::Transport().Stop();
        return;
    }
    // Drops releases whose press was refused, and the one that follows a double click.
    if (!m_pressed) return;
    CWaveDisp& pane = m_view.ActivePane();
    const int x = point.x();
    const uint32_t p = PositionAt(pane, x);
    // The branches run from the most specific gesture to the plain click. The Shift press comes
    // after the zoom box because m_shiftPress is still set when a Shift drag ends.
    if (m_dragSelStart || m_dragSelEnd) {
        pane.Cursor().DrawPlayCursor(-1);
        FinishSelectionEnd(pane, p);
    } else if (m_dragMarker >= 0) {
        pane.Markers().MoveMarker(m_dragMarker, p);
        pane.Markers().SaveMarkers();
        pane.Cursor().DrawPlayCursor(-1);
    } else if (m_rubberBand) {
        const int sx = m_pressX;
        if (sx != x) {
            // Going through 0 keeps the start from ever lying past the end: moving 500..600 to
            // 100..200 by setting the end first would pass through 500..200.
            pane.SetSelectionStart(0);
            pane.SetSelectionEnd(PositionAt(pane, std::max(sx, x)));
            pane.SetSelectionStart(PositionAt(pane, std::min(sx, x)));
        }
        pane.Cursor().ClickAt(x);
    } else if (m_zoomBox) {
        // A Shift drag only zooms: the box's band in pixels.
        pane.ZoomToBox(std::min(m_zoomFrom.x(), x), std::min(m_zoomFrom.y(), point.y()),
                       std::max(m_zoomFrom.x(), x), std::max(m_zoomFrom.y(), point.y()));
    } else if (m_pencilStroke) {
        // Reset does not clear this flag, so it has to be cleared here.
        m_pencilStroke = false;
        if (CWavorDoc* doc = m_view.GetDocument()) doc->Edits().ApplyPencilEdit();
    } else if (m_shiftPress) {
        if (CWavorDoc* doc = m_view.GetDocument()) RouteCommand(*doc, DocCmd::kInterpolate);
    } else {
        pane.Cursor().ClickAt(x);
        if (pane.IsSpectrogramMode())
            pane.Spectrogram().SetCrosshair(x, point.y());  // the read-out point
        ClickOnMarker(pane, x);
    }
    if (area) area->SetDragSpan(-1, -1);
    pane.Invalidate();
    // Comes last because the branches above, and FinishSelectionEnd, still read the drag flags.
    Reset();
    RefreshCursorWindowSelection();
}

// Moves one end to p and keeps the other, swapping them when they cross. With 1000..5000, the
// start dragged to 7000 gives 5000..7000, and the end dragged to 400 gives 400..1000.
void CWaveViewMouse::FinishSelectionEnd(CWaveDisp& pane, uint32_t p)
{
    const uint32_t start = pane.GetSelStart(), end = pane.GetSelEnd();
    uint32_t newStart = start, newEnd = end;
    if (m_dragSelStart) {
        if (p > end)
            newStart = end, newEnd = p;  // dragged past the end: the ends swap
        else
            newStart = p;
    } else {
        if (p < start)
            newStart = p, newEnd = start;
        else
            newEnd = p;
    }
    pane.SetSelectionStart(0);
    pane.SetSelectionEnd(newEnd);
    pane.SetSelectionStart(newStart);
}

// A click toggles: clicking the selected marker deselects it. The pick is strict, so a marker 4
// pixels away counts and one 5 away does not.
void CWaveViewMouse::ClickOnMarker(CWaveDisp& pane, int x)
{
    const int i = MarkerNear(pane, x, kClickHitPixels);
    if (i < 0) return;
    pane.Markers().SelectMarker(pane.Markers().GetSelectedMarker() == i ? -1 : i);
}

// Selects the stretch between markers around the click, or the visible range when there are no
// markers or SelectBetweenMarkers fails. Spectrogram mode only activates the pane.
void CWaveViewMouse::DoubleClick(CWaveDisplayArea* area, QPoint point)
{
    m_pressX = -1;
    if (!ActivatePaneOf(area)) return;
    CWaveDisp& pane = m_view.ActivePane();
    if (pane.IsSpectrogramMode()) return;
    if (pane.Markers().GetMarkerCount() == 0 ||
        !pane.SelectBetweenMarkers(PositionAt(pane, point.x()))) {
        pane.SetSelectionStart(0);
        pane.SetSelectionEnd(pane.GetVisibleEnd());
        pane.SetSelectionStart(pane.GetVisibleStart());
    }
    m_lastX = point.x();
    pane.Invalidate();
    m_pressed = false;  // the release that follows is not a click
}

void CWaveViewMouse::Leave()
{
    // No state equals kNone, so the next hover sets the cursor shape again instead of taking it as
    // unchanged.
    m_cursor = kNone;
    if (!m_pencilStroke) return;
    m_pencilStroke = false;  // the stroke is dropped; pencil mode stays
    m_view.ActivePane().Pencil().DropPencil();
}

// The first matching state wins: scrub, marker, pencil, selection end, then arrow. The widget's
// cursor is touched only when the state changes.
void CWaveViewMouse::ChooseCursor(CWaveDisplayArea* area, CWaveDisp& pane, int x)
{
    const PaneRect rect = pane.GetDisplayRect();
    int state = kArrow;
    if (CWaveIO::Transport().GetScrubFlag())
        state = kScrub;
    else if (MarkerNear(pane, x, kHitPixels + 1) >= 0)
        state = kMarker;
    else if (m_view.IsPencilMode())
        state = kPencil;
    else if ((Near(pane, pane.GetSelStart(), x, kHitPixels) ||
              Near(pane, pane.GetSelEnd(), x, kHitPixels)) &&
             x < rect.right - 1)
        state = kResize;
    if (state == m_cursor) return;
    m_cursor = state;
    // Indexed by CursorState from kArrow to kScrub, so the order must match the enum; kNone is
    // never used as an index.
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::SplitHCursor,
                                              Qt::PointingHandCursor, Qt::CrossCursor,
                                              Qt::SizeHorCursor};
    if (area) area->setCursor(kShapes[state]);
}

// Ends the gesture but leaves m_pencilStroke alone; Release and Leave clear that themselves.
void CWaveViewMouse::Reset()
{
    m_dragSelStart = m_dragSelEnd = m_rubberBand = m_zoomBox = m_shiftPress = false;
    m_pressed = false;
    m_dragMarker = -1;
    m_pressX = -1;
}
