// filters/clicks/BlockSpan.cpp — run indices over the block loop's buffer. The look-ahead after
// the last blocks of a file is only partly read from the source (the rest of the array holds
// older samples), so the usable look-ahead is bounded by the data left after the block.
#include "BlockSpan.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterRunContext.h"

#include <algorithm>

void CBlockSpan::Reset(int64_t firstReal)
{
    m_firstReal = firstReal;
    m_block = nullptr;
    m_begin = m_end = m_first = m_last = 0;
}

void CBlockSpan::Advance(const CWaveBuffer& input, int history, int lookahead,
                         const FilterRunContext& run)
{
    int32_t* start = input.GetBlockStart();
    int32_t* end = input.GetWritePointer();
    const int64_t begin = m_block ? m_end : 0;
    m_block = start;
    m_begin = begin;
    m_end = begin + std::max<int64_t>(end - start, 0);
    m_first = std::max(m_firstReal,
                       begin - std::clamp<int64_t>(history, 0, start - input.GetArrayStart()));

    int64_t ahead =
        std::clamp<int64_t>(lookahead, 0, std::max<int64_t>(input.GetArrayLast() - end, 0));
    const int bytesPerSample = input.GetBytesPerSample();
    const uint32_t length = input.GetDataLength();
    const uint32_t position = run.Position();
    if (bytesPerSample <= 0 || length <= position)
        ahead = 0;
    else
        ahead = std::min<int64_t>(ahead, (int64_t(length) - position) / bytesPerSample);
    m_last = m_end + ahead;
}

int64_t CBlockSpan::FirstRealIndex(const CWaveBuffer& input, int historyWords,
                                   const FilterRunContext& run)
{
    const uint64_t bytes =
        uint64_t(std::max(historyWords, 0)) * uint64_t(input.GetBytesPerSample());
    return run.rangeStart >= bytes && run.rangeStart > 0 ? kNoLimit : 0;
}
