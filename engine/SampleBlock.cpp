// engine/SampleBlock.cpp — construction and layout of the sample array, the format, clearing,
// the loading of raw bytes into the block and the storing of the block as raw bytes.
#include "SampleBlock.h"

#include "RunGlobals.h"
#include "SampleBytes.h"

#include <algorithm>
#include <cstdlib>

CSampleBlock::CSampleBlock(int blockLength, int historyLength)
    : m_blockLength(std::max(blockLength, 0)), m_historyLength(std::max(historyLength, 0))
{
    LayOut();
}

CSampleBlock::~CSampleBlock()
{
    std::free(m_pArray);
    std::free(m_pRaw);
}

void CSampleBlock::LayOut()
{
    const int64_t shorter = std::min(m_blockLength, m_historyLength);
    const int64_t n = int64_t(m_blockLength) + shorter + 4;
    const int64_t slotCount = 16 * n;
    if (slotCount > INT32_MAX) return;  // left unallocated: every operation refuses
    // The array is zeroed by calloc, not by new[](): it runs to megabytes, and memory fresh
    // from the system is zero already, so calloc leaves its pages alone until they are used
    // where clearing them would touch every page at start-up. The raw buffer is not zeroed at
    // all: it only ever holds bytes on their way in or out, each read after it was written.
    m_pArray = static_cast<int32_t*>(std::calloc(size_t(slotCount), sizeof(int32_t)));
    m_pRaw = static_cast<uint8_t*>(std::malloc(size_t(slotCount)));
    if (!m_pArray || !m_pRaw) {
        std::free(m_pArray);
        std::free(m_pRaw);
        m_pArray = nullptr;
        m_pRaw = nullptr;
        return;
    }
    m_rawBytes = int(slotCount);
    m_pBlockStart = m_pArray + 8 * shorter;
    m_pBlockEnd = m_pBlockStart + m_blockLength;
    m_pArrayLast = m_pArray + slotCount - 1;
    m_pRead = m_pWrite = m_pBlockStart;
}

void CSampleBlock::SetFormat(uint32_t tagAndChannels, uint32_t samplesPerSecond,
                             uint32_t avgBytesPerSecond, uint32_t alignAndBits)
{
    WAVEFORMATEX format;
    format.wFormatTag = uint16_t(tagAndChannels & 0xFFFF);
    format.nChannels = uint16_t(tagAndChannels >> 16);
    format.nSamplesPerSec = samplesPerSecond;
    format.nAvgBytesPerSec = avgBytesPerSecond;
    format.nBlockAlign = uint16_t(alignAndBits & 0xFFFF);
    format.wBitsPerSample = uint16_t(alignAndBits >> 16);
    SetFormat(format);
}

void CSampleBlock::SetFormat(const WAVEFORMATEX& format)
{
    m_format = format;
    m_format.cbSize = kWaveFormatExtraSize;
    ResetClipLimits();
}

void CSampleBlock::ResetClipLimits()
{
    m_clip.max = kSampleMax;
    m_clip.min = kSampleMin;
}

void CSampleBlock::AlignToBlock(uint32_t& start, uint32_t* end) const
{
    const uint32_t align = m_format.nBlockAlign;
    if (align == 0) return;
    start -= start % align;
    if (end) *end -= *end % align;
}

void CSampleBlock::ClearBlock()
{
    if (m_pArray) std::fill(m_pArray, m_pBlockEnd, 0);
}

void CSampleBlock::ClearHistory(int n)
{
    if (!m_pArray) return;
    const int count = std::clamp<int>(n, 0, int(m_pBlockStart - m_pArray));
    std::fill(m_pBlockStart - count, m_pBlockStart, 0);
}

bool CSampleBlock::TakeClipFlag()
{
    const bool was = g_bClipFlag != 0;
    g_bClipFlag = 0;
    return was;
}

int CSampleBlock::LoadRaw(const uint8_t* raw, int byteCount, int sampleIndex)
{
    const int bytesPerSample = GetBytesPerSample();
    if (!IsAllocated() || !raw || byteCount <= 0 || bytesPerSample == 0 || sampleIndex < 0)
        return 0;
    // Never convert past the array: at most (slotCount after the block start) - index - 8 samples.
    const int64_t slotCount = m_pArrayLast - m_pBlockStart;
    const int64_t maxSamples = std::max<int64_t>(slotCount - sampleIndex - 8, 0);
    if (int64_t(byteCount) / bytesPerSample > maxSamples)
        byteCount = int(maxSamples * bytesPerSample);
    RawToSamples(raw, byteCount, GetBitsPerSample(), m_pBlockStart + sampleIndex, GetFormatTag());
    m_pRead = m_pBlockStart;
    m_pWrite = m_pBlockStart + sampleIndex + byteCount / bytesPerSample;
    return byteCount;
}

void CSampleBlock::StoreRawAt(uint8_t* dst, int byteCount, int byteIndex,
                              const WAVEFORMATEX* format)
{
    if (!IsAllocated() || byteIndex < 0) return;
    const int bits = format ? format->wBitsPerSample : GetBitsPerSample();
    const int tag = format ? format->wFormatTag : GetFormatTag();
    const int bytes = tag == kWaveFormatFloat ? 4 : (bits + 7) / 8;
    if (bytes == 0) return;
    // At most 4 x block length bytes, and never samples beyond the array.
    const int64_t slotCount = m_pArrayLast - m_pBlockStart + 1 - byteIndex / bytes;
    const int64_t limit = std::min<int64_t>(int64_t(4) * m_blockLength, slotCount * bytes);
    byteCount = int(std::clamp<int64_t>(byteCount, 0, std::max<int64_t>(limit, 0)));
    SamplesToRaw(dst, byteCount, byteIndex, bits, m_pBlockStart, tag);
}

// Samples one block read may bring in: what the raw buffer holds and LoadRaw converts.
int CSampleBlock::MaxLoadSamples() const
{
    const int64_t room = std::max<int64_t>(m_pArrayLast - m_pBlockStart - 8, 0);
    return int(std::min<int64_t>(room, m_rawBytes / std::max(GetBytesPerSample(), 1)));
}

// The overlap samples before the write pointer move to just before the block start (forwards,
// sample by sample, so that the two ranges may overlap). The count is kept inside the array.
void CSampleBlock::CarryOverlap()
{
    const int64_t room = std::min(m_pBlockStart - m_pArray, m_pWrite - m_pArray);
    const int64_t count = std::clamp<int64_t>(m_overlap, 0, room);
    const int32_t* from = m_pWrite - count;
    int32_t* to = m_pBlockStart - count;
    if (from != to) std::copy(from, from + count, to);
}
