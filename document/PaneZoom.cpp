// document/PaneZoom.cpp — a pane's vertical zoom and offset, and its zoom history.
#include "PaneZoom.h"

#include "WaveDisp.h"

#include <algorithm>

void CPaneZoom::SetVertical(int zoom, int offset)
{
    m_nZoom = std::clamp(zoom, kZoomMin, kZoomMax);
    m_nOffset = std::clamp(offset, kOffsetMin, kOffsetMax);
}

void CPaneZoom::Reset()
{
    m_nCount = 0;
    m_nZoom = 100;
    m_nOffset = 0;
}

bool CPaneZoom::OnOffsetSlider(int code, int pos)
{
    switch (code) {
        case CWaveDisp::kLineUp:
        case CWaveDisp::kPageUp:
            m_nOffset = std::max(m_nOffset - kOffsetStep, kOffsetMin);
            break;
        case CWaveDisp::kLineDown:
        case CWaveDisp::kPageDown:
            m_nOffset = std::min(m_nOffset + kOffsetStep, kOffsetMax);
            break;
        case CWaveDisp::kThumbPosition:
        case CWaveDisp::kThumbTrack:
            m_nOffset = std::clamp(pos, kOffsetMin, kOffsetMax);
            break;
        default:
            return false;
    }
    return true;
}

bool CPaneZoom::OnZoomSlider(int code, int pos)
{
    switch (code) {
        case CWaveDisp::kLineUp:
        case CWaveDisp::kPageUp:
            m_nZoom = std::max(m_nZoom - 1, kZoomMin);
            break;
        case CWaveDisp::kLineDown:
        case CWaveDisp::kPageDown:
            m_nZoom = std::min(m_nZoom + 1, kZoomMax);
            break;
        case CWaveDisp::kThumbPosition:
        case CWaveDisp::kThumbTrack:
            m_nZoom = std::clamp(pos, kZoomMin, kZoomMax);
            break;
        default:
            return false;
    }
    return true;
}

bool CPaneZoom::Push(uint32_t start, uint32_t end)
{
    if (end - start < 20) return false;
    // Entry 6 is overwritten by every further zoom and never popped: six levels come back.
    m_history[size_t(m_nCount)] = {start, end, m_nZoom, m_nOffset};
    if (m_nCount < kLevels) ++m_nCount;
    return true;
}

bool CPaneZoom::Pop(uint32_t& start, uint32_t& end)
{
    if (m_nCount == 0) return false;
    const Entry& entry = m_history[size_t(--m_nCount)];
    start = entry.start;
    end = entry.end;
    m_nZoom = entry.zoom;
    m_nOffset = entry.offset;
    return true;
}
