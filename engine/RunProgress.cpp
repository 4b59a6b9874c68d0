// engine/RunProgress.cpp — see RunProgress.h.
#include "RunProgress.h"

// The position first: a reader that sees the new range sees a position of this run.
void CRunProgress::SetRange(uint32_t start, uint32_t end)
{
    m_position.store(start);
    m_range.store(uint64_t(start) << 32 | end);
}

CRunProgress::Range CRunProgress::GetRange() const
{
    const uint64_t range = m_range.load();
    return {uint32_t(range >> 32), uint32_t(range)};
}

CRunProgress& CRunProgress::Program()
{
    static CRunProgress progress;
    return progress;
}
