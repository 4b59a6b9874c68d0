// filters/clicks/BlockSpan.h — where a filter's samples are across the blocks of a run. The
// block loop hands a filter one block at a time with some history before it and some
// look-ahead after it; the filters here hold samples back over block boundaries and reach into
// history and look-ahead for repair context, so they address samples by their index in the run
// (interleaved words, 0 = the first word of the range) and ask this span where a word lives and
// which words are really there.
#pragma once
#include <cstdint>

class CWaveBuffer;
struct FilterRunContext;

class CBlockSpan {
public:
    // Before a run: no block yet; the next Advance makes the first block start at index 0.
    // firstReal is the first index that holds real samples (FirstRealIndex).
    void Reset(int64_t firstReal = kNoLimit);
    // The first run index with real samples for a filter with that history: 0 when the block
    // loop fills the history before the range with zeros (the range starts too near the start
    // of the data), else no limit. Call during Begin, with the run the filter was handed.
    static int64_t FirstRealIndex(const CWaveBuffer& input, int historyWords,
                                  const FilterRunContext& run);
    static constexpr int64_t kNoLimit = INT64_MIN / 4;
    // After the block loop read a block: the new block follows the previous one. history and
    // lookahead are the lengths the filter asked for (words); the usable history is what the
    // buffer carries, the usable look-ahead what the source really holds after the block (the
    // run's reading position tells where the block ends in the source).
    void Advance(const CWaveBuffer& input, int history, int lookahead, const FilterRunContext& run);

    bool HasBlock() const { return m_block != nullptr; }
    int64_t BlockBegin() const { return m_begin; }  // index of the block's first word
    int64_t BlockEnd() const { return m_end; }      // one past its last word
    int64_t First() const { return m_first; }       // first usable real word (history)
    int64_t Last() const { return m_last; }         // one past the last usable word (look-ahead)
    // The word of a run index between First() and Last().
    int32_t* At(int64_t index) const { return m_block + (index - m_begin); }

private:
    int32_t* m_block = nullptr;
    int64_t m_begin = 0, m_end = 0, m_first = 0, m_last = 0;
    int64_t m_firstReal = kNoLimit;
};
