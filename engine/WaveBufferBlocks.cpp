// engine/WaveBufferBlocks.cpp — CWaveBuffer's block reader: one block of the processing range
// at a time, with the filter's history carried over from the previous block before it and the
// filter's look-ahead after it. The look-ahead is read again from the source as the start of
// the next block (one raw read and one conversion per block). In live mode the block is the
// one the capture side fills, and the reader waits for it.
//
// The range and the position are bytes of the source's data; the block, history, overlap and
// look-ahead lengths count interleaved samples. The position is told to the run's progress
// attached to the buffer, for the progress displays; the reader itself goes by its own.
#include "WaveBuffer.h"

#include "BlockOutput.h"
#include "RunGlobals.h"
#include "RunProgress.h"
#include "ShellServices.h"
#include "SystemInfo.h"
#include "WaveIO.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr auto kLivePoll = std::chrono::milliseconds(10);

// The block output plays (also during a take); not paused or stopped.
bool OutputPlaying(const IBlockOutput* output)
{
    return output && output->IsOutputPlaying();
}

bool OutputLive(const IBlockOutput* output)
{
    return output && output->GetLiveMode() != 0;
}

}  // namespace

void CWaveBuffer::SetBlockRange(uint32_t start, uint32_t end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
    MoveBlockPosition(start);
}

void CWaveBuffer::MoveBlockPosition(uint32_t position)
{
    m_blockPosition = position;
    if (m_runProgress) m_runProgress->SetPosition(position);
}

int CWaveBuffer::ReadNextBlockWith(int overlap, int lookahead, int32_t*& historyCursor,
                                   int32_t*& sourceCursor)
{
    SetOverlapLength(overlap);
    SetLookahead(lookahead);
    return ReadNextBlock(historyCursor, sourceCursor);
}

// Keeps the window alive and lets the stop button reach g_bAbort. A run into a file pumps a
// few times a second, not after every block (each pass is a system call, thousands a minute);
// a preview or live run pumps after each block, whose pace the output already sets, so the
// window follows the sound.
void CWaveBuffer::PumpBetweenBlocks()
{
    if (OutputPlaying(m_blockOutput) || OutputLive(m_blockOutput))
        PumpMessages();
    else
        m_blockPump.Pump();
}

int CWaveBuffer::ReadNextBlock(int32_t*& historyCursor, int32_t*& sourceCursor)
{
    PumpBetweenBlocks();
    if (!IsAllocated() || GetBytesPerSample() == 0) return 1;
    if (m_blockPosition >= m_rangeEnd) {
        if (!settings::kLoopPreview.Read() || !OutputPlaying(m_blockOutput) ||
            Seek(m_rangeStart, 0) < 0)
            return 1;
        MoveBlockPosition(m_rangeStart);
    }
    CarryOverlap();
    m_pWrite = m_pBlockStart;
    // The live input's file is the capture device's: after a stop request it is never read,
    // even once the live flag has been cleared.
    if (m_outputMode == kOutputLiveInput && g_bAbort) return 1;
    if (OutputLive(m_blockOutput) && !g_bAbort)
        return WaitForLiveBlock(historyCursor, sourceCursor);
    return LoadRangeBlock(historyCursor, sourceCursor);
}

int CWaveBuffer::KeepOverlap()
{
    if (m_outputMode != kOutputBlock || !IsAllocated()) return 0;
    CarryOverlap();
    m_pRead = m_pWrite = m_pBlockStart;
    return 0;
}

bool CWaveBuffer::StepBackOverlap()
{
    const int bytesPerSample = GetBytesPerSample();
    if (!IsAllocated() || bytesPerSample == 0) return true;
    const int count = std::clamp(m_overlap, 0, MaxLoadSamples());
    if (count == 0) return true;  // nothing to read again counts as a failed read
    const int bytes = count * bytesPerSample;
    if (GetPosition() < bytes || Seek(-int64_t(bytes), 1) < 0) return true;  // not before data
    const int read = ReadRaw(m_pRaw, bytes);
    if (read <= 0) return true;
    LoadRaw(m_pRaw, read, 0);
    return false;
}

void CWaveBuffer::PushLiveInput(const uint8_t* raw, int byteCount)
{
    const int align = std::max<int>(m_format.nBlockAlign, 1);
    if (!raw || byteCount <= 0) return;
    const size_t limit = size_t(kLiveInputBlocks) * size_t(std::max(m_blockLength, 1)) *
                         size_t(std::max(GetBytesPerSample(), 1));
    m_liveInput.Push(raw, byteCount, limit, align);
}

void CWaveBuffer::ClearLiveInput()
{
    m_liveInput.Clear();
}

// The capture side queues raw input; the reader waits for a whole block of it and converts it
// here, on its own thread.
int CWaveBuffer::WaitForLiveBlock(int32_t*& historyCursor, int32_t*& sourceCursor)
{
    const int bytes = std::min(m_blockLength, MaxLoadSamples()) * GetBytesPerSample();
    if (bytes <= 0) return 1;
    while (!m_liveInput.Take(m_pRaw, bytes)) {
        PumpMessages();
        // A stop ends the run; the capture file is not read (the device may be writing it).
        if (g_bAbort) return 1;
        std::this_thread::sleep_for(kLivePoll);
    }
    LoadRaw(m_pRaw, bytes, 0);
    historyCursor = m_pBlockStart;
    sourceCursor = m_pWrite;
    m_pRead = m_pBlockStart;
    MoveBlockPosition(m_blockPosition + uint32_t(m_blockLength));
    return g_bAbort;
}

// Reads block + look-ahead from the source at the block position, and one sample more that tells
// whether the source goes on after the block. The block ends at the block length, at the range
// end or where the source ends, whichever comes first (the last two make it the final block);
// the source is then moved back to the byte after the block, so that the rest is read again.
int CWaveBuffer::LoadRangeBlock(int32_t*& historyCursor, int32_t*& sourceCursor)
{
    const int bytesPerSample = GetBytesPerSample();
    const int maxSamples = MaxLoadSamples();
    const int block = std::min(m_blockLength, maxSamples - 1);
    if (block <= 0) return 1;
    const int want = block + std::clamp(m_lookahead, 0, maxSamples - block - 1) + 1;
    const int read = ReadRaw(m_pRaw, want * bytesPerSample);
    if (read <= 0) return 1;
    const int loaded = LoadRaw(m_pRaw, read, 0) / bytesPerSample;
    historyCursor = m_pBlockStart;

    const int64_t rangeLeft = (int64_t(m_rangeEnd) - m_blockPosition) / bytesPerSample;
    const bool rangeEnds =
        int64_t(m_blockPosition) + int64_t(block) * bytesPerSample >= int64_t(m_rangeEnd);
    const bool sourceEnds = loaded <= block;
    const int count = int(std::min<int64_t>({block, rangeLeft, loaded}));
    m_pWrite = m_pBlockStart + count;
    if (rangeEnds || sourceEnds) {
        MoveBlockPosition(m_rangeEnd);
        m_finalBlock = 1;
    } else {
        MoveBlockPosition(m_blockPosition + uint32_t(count * bytesPerSample));
        m_finalBlock = 0;
    }
    sourceCursor = m_pWrite;
    Seek(-int64_t(read - count * bytesPerSample), 1);
    return g_bAbort;
}
