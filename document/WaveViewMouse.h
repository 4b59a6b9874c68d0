// document/WaveViewMouse.h — mouse editing on the wave view's panes: a press makes its pane
// active; dragging a selection end, a marker or a new (rubber-band) selection; a Shift drag
// tracks a zoom box and never edits audio, while a Shift click (no drag) runs Interpolate on
// the selection; in pencil mode a drag draws new samples, applied on the release; scrubbing while
// the transport's scrub flag is set; the hover cursor. Pixel positions are the display area's own
// coordinates. GUI thread only.
#pragma once
#include <QPoint>
#include <Qt>

#include <cstdint>

class CWavorView;
class CWaveDisp;
class CWaveDisplayArea;

class CWaveViewMouse {
public:
    // Hover cursor states.
    enum CursorState { kNone = -1, kArrow = 0, kResize = 1, kMarker = 2, kPencil = 3, kScrub = 4 };
    static constexpr int kHitPixels = 6;       // marker and selection-end pick distance
    static constexpr int kClickHitPixels = 5;  // marker selection by a click

    explicit CWaveViewMouse(CWavorView& view) : m_view(view) {}

    void Press(CWaveDisplayArea* area, QPoint point, Qt::KeyboardModifiers modifiers);
    void Move(CWaveDisplayArea* area, QPoint point, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers);
    void Release(CWaveDisplayArea* area, QPoint point);
    void DoubleClick(CWaveDisplayArea* area, QPoint point);
    void Leave();

    int GetCursorState() const { return m_cursor; }
    // The scrub speed for a mouse `dx` pixels from the anchor over a plot `width` wide:
    // dx x 5000 / width, limited to -1000..1000, and never 0 (1 instead).
    static int ScrubSpeed(int dx, int width);

private:
    bool ActivatePaneOf(CWaveDisplayArea* area);
    bool PencilDraws() const;
    void BeginDrag(CWaveDisp& pane, QPoint point, Qt::KeyboardModifiers modifiers);
    void Drag(CWaveDisplayArea* area, CWaveDisp& pane, QPoint point);
    void Scrub(int x);
    void ChooseCursor(CWaveDisplayArea* area, CWaveDisp& pane, int x);
    void FinishSelectionEnd(CWaveDisp& pane, uint32_t position);
    void ClickOnMarker(CWaveDisp& pane, int x);
    void Reset();

    CWavorView& m_view;
    int m_pressX = -1;
    int m_lastX = 0;
    int m_scrubAnchorX = 0;
    int m_dragMarker = -1;
    bool m_dragSelStart = false;
    bool m_dragSelEnd = false;
    bool m_rubberBand = false;
    bool m_zoomBox = false;
    bool m_shiftPress = false;  // the press had Shift: Interpolate, unless it becomes a zoom box
    bool m_pressed = false;
    bool m_pencilStroke = false;  // a pencil stroke runs until the release applies it
    QPoint m_zoomFrom;
    int m_cursor = kArrow;
};
