// document/PaneCursor.cpp — a pane's click position, play cursor and marked range.
#include "PaneCursor.h"

#include "DisplayInfo.h"
#include "WaveDisp.h"

#include <algorithm>

void CPaneCursor::Reset()
{
    m_nClickPos = 0;
    m_nPlayCursor = -1;
    m_nMarkedStart = m_nMarkedEnd = 0;
}

void CPaneCursor::ClickAt(int x)
{
    m_nClickPos = std::min(m_pane.GetLength(), m_pane.XToPosition(x));
    if (!m_pane.IsSpectrogramMode()) DrawPlayCursor(m_nClickPos);
}

void CPaneCursor::DrawPlayCursor(int64_t pos)
{
    if (pos == m_nPlayCursor) return;
    m_nPlayCursor = pos;
    if (IWaveDispHost* host = m_pane.GetHost()) host->PlayCursorMoved();
    RefreshCursorWindowPosition();
}

int CPaneCursor::PlayCursorX() const
{
    if (m_nPlayCursor < 0 || m_nPlayCursor > int64_t(UINT32_MAX)) return -1;
    const int x = m_pane.PositionToX(uint32_t(m_nPlayCursor));
    return x < m_pane.GetDisplayRect().right + 2 ? x : -1;
}

void CPaneCursor::SetMarkedStart(uint32_t pos)
{
    m_nMarkedStart = pos;
    if (m_nMarkedEnd < pos) m_nMarkedEnd = pos;
}

void CPaneCursor::SetMarkedEnd(uint32_t pos)
{
    m_nMarkedEnd = pos;
    if (pos < m_nMarkedStart) m_nMarkedStart = pos;
}
