// document/PaneCursor.h — CPaneCursor, the positions a pane points at besides its selection:
// the last click, the play cursor (shown as an overlay the host paints on top of the picture)
// and the marked range played between markers. Positions are byte offsets into the pane's
// wave. GUI thread only.
#pragma once
#include <cstdint>

class CWaveDisp;

class CPaneCursor {
public:
    explicit CPaneCursor(const CWaveDisp& pane) : m_pane(pane) {}

    void Reset();  // no click, play cursor off, empty marked range

    // A click at pixel x: the click position, and the play cursor there unless the pane shows
    // the spectrogram.
    void ClickAt(int x);
    uint32_t GetClickPosition() const { return m_nClickPos; }
    void ForgetClick() { m_nClickPos = 0; }

    void DrawPlayCursor(int64_t pos);  // -1 removes it
    int64_t GetPlayCursor() const { return m_nPlayCursor; }
    int PlayCursorX() const;                         // -1 when no cursor is shown
    void ForgetPlayCursor() { m_nPlayCursor = -1; }  // without telling the host

    void SetMarkedStart(uint32_t pos);
    void SetMarkedEnd(uint32_t pos);
    uint32_t GetMarkedStart() const { return m_nMarkedStart; }
    uint32_t GetMarkedEnd() const { return m_nMarkedEnd; }

private:
    const CWaveDisp& m_pane;
    uint32_t m_nClickPos = 0;
    int64_t m_nPlayCursor = -1;
    uint32_t m_nMarkedStart = 0, m_nMarkedEnd = 0;
};
