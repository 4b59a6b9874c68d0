// document/PencilEditor.h — CPencilEditor, the pencil tool of a waveform pane: a stroke drawn
// over the visible range, kept as one height (pixel y) per column of the plot, set by straight
// lines between the points received, and applied as a copy of the visible range with the
// stroke's samples in place of the drawn frames. In a stereo pane the stroke stays in the
// channel it started in (the upper half is the left channel). GUI thread only.
#pragma once
#include <QString>

#include <utility>
#include <vector>

class CWaveDisp;

class CPencilEditor {
public:
    explicit CPencilEditor(const CWaveDisp& pane) : m_pane(pane) {}
    CPencilEditor(const CPencilEditor&) = delete;
    CPencilEditor& operator=(const CPencilEditor&) = delete;

    void BeginPencil(int x, int y);
    void PencilMove(int x, int y);
    // Writes the visible range, with the stroke's samples in place of the drawn frames, into a
    // new wave `tempName` (the stroke ends). False when nothing was drawn or the copy could not
    // be made (the user was told); the pane's own file never changes here.
    bool ApplyPencil(const QString& tempName);
    void DropPencil();  // ends a stroke without applying it
    bool IsPencilActive() const { return m_bActive; }
    bool IsPencilUpperChannel() const { return m_bUpper; }
    // The drawn columns as (x, y) points, left to right, for the overlay.
    std::vector<std::pair<int, int>> PencilPolyline() const;

private:
    void SetPencilColumns(int x1, int y1, int x2, int y2);
    bool PencilPointAccepted(int x, int y) const;
    void OverlayChanged() const;

    // y per plot column from the display left (kNoPoint: none).
    static constexpr int kNoPoint = -1;
    const CWaveDisp& m_pane;
    bool m_bActive = false;
    bool m_bUpper = true;
    std::vector<int> m_heights;
    std::vector<std::pair<int, int>> m_points;  // the stroke's points as received
};
