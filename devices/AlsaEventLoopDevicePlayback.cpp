// devices/AlsaEventLoopDevicePlayback.cpp — CMMEAudio's playback: a file range is read into play
// headers that come back done to be refilled until the range is queued, and the playback ends once
// every header is back and the played count has reached the range end. Block playback writes
// each submitted block into the header reserved by the call before, using only the first
// pre-roll headers, and holds the output until pre-roll - 1 blocks are queued.
#include "AlsaEventLoopDevice.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"

#include <algorithm>

namespace {

constexpr int kMinPreRoll = 2;

}  // namespace

// File playback -------------------------------------------------------------------------------

int CMMEAudio::PlayRange(uint32_t start, uint32_t end)
{
    if (!m_pPlay) return kSoundFail;
    m_pPlay->AlignToBlock(start, &end);
    if (m_pPlay->Seek(start, 0) < 0) {
        m_pPlay->Close();
        return kSoundFail;
    }
    const uint32_t length = m_pPlay->GetDataLength();
    if (end == 0 || end > length) end = length;
    if (!m_active || m_blockMode) return kSoundFail;
    ++m_playSerial;
    ResetOutput(false);
    for (WaveHeader& header : m_playHeaders) header.free = true;
    m_rangeEnd = end;
    m_rangeStart = m_queuedPosition = m_playedBytes = start;
    m_queueHold = true;
    UpdateOutputRun();
    for (int i = 0; i < kPlayHeaders && m_queuedPosition < m_rangeEnd; ++i) {
        if (FillFromReader(i) == Fill::Failed) {
            m_pPlay->Close();
            StopOutput();
            return kSoundFail;
        }
    }
    m_queueHold = false;
    UpdateOutputRun();
    if (!IsPlayPending()) PostStreamEnd();  // an empty range has nothing to come back
    return 0;
}

// Reads the next part of the range into a free header and queues it. A read that ends short
// ends the range there (the file got shorter): what was read still plays, and the playback
// then ends by itself.
CMMEAudio::Fill CMMEAudio::FillFromReader(int index)
{
    if (m_queuedPosition >= m_rangeEnd) return Fill::Ended;
    WaveHeader& header = m_playHeaders[size_t(index)];
    const uint32_t wanted = std::min(m_rangeEnd - m_queuedPosition, m_playHeaderBytes);
    const int got = m_pPlay->ReadRaw(header.data.data(), int(wanted));
    if (got < 0) return Fill::Failed;
    uint32_t length = uint32_t(got);
    if (length < wanted) {
        length -= length % std::max<uint32_t>(m_playFormat.nBlockAlign, 1);
        m_rangeEnd = m_queuedPosition + length;
    }
    if (length == 0) return Fill::Ended;
    header.length = length;
    header.userIndex = index;
    m_queuedPosition += length;
    QueuePlayHeader(index);
    return Fill::Queued;
}

// A play header's message came back: count it, feed the meters, refill it, or end the
// playback.
void CMMEAudio::OnOutputDone(uintptr_t device, intptr_t headerIndex)
{
    if (device == 0 || device != m_outputHandle || !m_active) return;
    if (headerIndex < 0 || headerIndex >= kPlayHeaders) return;
    const int index = int(headerIndex);
    WaveHeader& header = m_playHeaders[size_t(index)];
    if (header.userIndex != index || !header.done || header.free) return;

    if (!header.flushed) {
        m_playedBytes += header.length;
        if (header.length != 0)
            m_transport->FeedMeters(header.data.data(), int(header.length), m_pPlay);
        if (m_blockMode && m_rangeEnd > m_rangeStart && m_playedBytes > m_rangeEnd)
            m_playedBytes = m_rangeStart + (m_playedBytes - m_rangeEnd);  // a looping stream
    }
    header.userIndex = -1;
    header.free = true;
    header.done = header.flushed = false;

    if (m_blockMode) {
        if (m_rangeEnd != 0 && m_queuedPosition >= m_rangeEnd) m_queuedPosition = 0;
        EndIfPlayed();
        return;
    }
    if (m_queuedPosition < m_rangeEnd && FillFromReader(index) == Fill::Failed)
        m_rangeEnd = m_queuedPosition;  // an unreadable file ends where it failed
    EndIfPlayed();
}

// Ends the playback once nothing is under way any more: a file range whose played count has
// reached its end, a block stream whose last block has been heard. True when it ended.
bool CMMEAudio::EndIfPlayed()
{
    if (IsPlayPending()) return false;
    const bool ended = m_blockMode ? m_streamComplete : m_playedBytes >= m_rangeEnd;
    if (!ended) return false;
    m_transport->Stop();  // calls StopOutput: nothing of this device may be touched after it
    return true;
}

// The end of a playback found outside a done message reaches the transport as a queued call,
// unless the output was stopped or restarted in the meantime.
void CMMEAudio::PostStreamEnd()
{
    const int serial = m_playSerial;
    m_messages.Queue([this, serial] {
        if (serial == m_playSerial && m_outputHandle) EndIfPlayed();
    });
}

// Block playback ------------------------------------------------------------------------------

int CMMEAudio::StartBlockOutput(uint32_t start, uint32_t end)
{
    if (!m_pPlay || !m_active || !m_blockMode) return kSoundFail;
    m_preRoll = std::clamp(m_preRoll, kMinPreRoll, kPlayHeaders);
    ++m_playSerial;
    ResetOutput(false);
    for (WaveHeader& header : m_playHeaders) {
        header.free = true;
        header.done = header.flushed = false;
        header.userIndex = -1;
    }
    m_rangeStart = m_queuedPosition = m_playedBytes = start;
    m_rangeEnd = end;
    m_queuedBlocks = 0;
    m_started = false;
    m_streamComplete = false;
    m_nextHeader = 0;
    m_playHeaders[0].free = false;  // reserved for the first block (not under way: index -1)
    m_preRollHold = true;
    UpdateOutputRun();
    return 0;
}

// The first free header among the first pre-roll ones, now reserved; -1 when none is free.
int CMMEAudio::ReserveBlockHeader()
{
    for (int i = 0; i < m_preRoll; ++i) {
        WaveHeader& header = m_playHeaders[size_t(i)];
        if (!header.free) continue;
        header.free = false;
        header.userIndex = -1;
        return i;
    }
    return -1;
}

int CMMEAudio::WriteBlock(CWaveBuffer* block, bool final)
{
    if (!block || !m_active || !m_blockMode || m_streamComplete) return kSoundFail;
    const int64_t samples = std::max<int64_t>(block->GetWritePointer() - block->GetBlockStart(), 0);
    if (samples == 0) {
        if (!final) return 0;  // nothing to play
        // Nothing follows: what is queued plays, and the playback ends once it is heard.
        m_streamComplete = true;
        m_preRollHold = false;
        UpdateOutputRun();
        PostStreamEnd();
        return 0;
    }
    const uint32_t bytesPerSample = (m_playFormat.wBitsPerSample + 7u) / 8u;
    const uint32_t length = uint32_t(samples) * bytesPerSample;
    WaveHeader& header = m_playHeaders[size_t(m_nextHeader)];
    if (length > header.data.size()) return kSoundFail;  // larger than a header can hold
    const int reserved = ReserveBlockHeader();
    if (reserved < 0) return kSoundNoRoom;  // the caller pumps messages and tries again

    block->StoreRaw(header.data.data(), int(length), &m_playFormat);
    header.length = length;
    header.userIndex = m_nextHeader;
    ++m_queuedBlocks;
    m_queuedPosition += length;
    QueuePlayHeader(m_nextHeader);
    m_nextHeader = reserved;
    block->ResetWritePosition();
    if (final) m_streamComplete = true;
    if ((!m_started && m_queuedBlocks >= m_preRoll - 1) || final) {
        m_started = true;
        m_preRollHold = false;
        UpdateOutputRun();
    }
    return 0;
}
