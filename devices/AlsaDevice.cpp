// devices/AlsaDevice.cpp — CDirectSound's life cycle and the playback operations that the
// transport calls on the GUI thread: set-up, opening, starting, stopping, pausing, the restarts,
// pan, speed, reverse, positions and the block hand-over. The play thread is in
// AlsaDevicePlayback.cpp, capture in CaptureThread.cpp.
#include "AlsaDevice.h"

#include "SoundTransport.h"
#include "engine/DebugTrace.h"
#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

constexpr int kRingSeconds = 3;     // file playback: the ring holds about three seconds
constexpr int kFileSegments = 32;   // in 32 segments
constexpr int kBlockFrames = 4096;  // block playback: segments of 4096 frames
constexpr int kMaxBlockSegments = 32;
constexpr int kSkipSeconds = 5;

}  // namespace

CDirectSound::CallerLock::CallerLock(CDirectSound& device) : m_device(device)
{
    ++device.m_callersWaiting;
    m_lock = std::unique_lock<std::mutex>(device.m_playLock);
    --device.m_callersWaiting;
}

CDirectSound::CallerLock::~CallerLock()
{
    m_lock.unlock();
    m_device.m_playWake.notify_all();
}

CDirectSound::CDirectSound(CSoundTransport* transport)
    : m_transport(transport ? transport : &ProgramTransport()), m_capture(*m_transport)
{
}

CDirectSound::~CDirectSound()
{
    EndPlayThread();
    m_out.Close();
    m_alive.reset();
}

void CDirectSound::Trace(const char* line)
{
    if (IsDebugTraceOn()) DebugTrace(QString::fromLatin1(line));
}

void CDirectSound::SetOpenRetry(int tries, int waitMs)
{
    m_openTries = std::max(tries, 1);
    m_openWaitMs = std::max(waitMs, 0);
}

// Set-up --------------------------------------------------------------------------------------

int CDirectSound::OpenPlaybackDevice()
{
    for (int attempt = 1;; ++attempt) {
        const int err = m_out.Open(m_outputDevice, AlsaPcm::Direction::Playback);
        if (err >= 0) return 0;
        const bool busy = err == -EBUSY || err == -ENODEV;
        if (!busy || attempt >= m_openTries) return StatusFromAlsa(err);
        std::this_thread::sleep_for(std::chrono::milliseconds(m_openWaitMs));
    }
}

int CDirectSound::InitOutput(QObject* owner)
{
    (void)owner;  // ALSA needs no window
    {
        CallerLock lock(*this);
        m_state = PlayState::Idle;
        m_bConfigured = false;
        ResetStreamLocked();
        if (m_out.IsOpen() && m_bReInitOnPlay) m_out.Close();
        if (!m_out.IsOpen()) {
            const int status = OpenPlaybackDevice();
            if (status < 0) return status;
        }
    }
    StartPlayThread();
    return 0;
}

int CDirectSound::OpenOutput(CWaveBuffer* play, int blockMode, int preRoll)
{
    if (!play) return kSoundFail;
    CallerLock lock(*this);
    m_state = PlayState::Idle;
    m_bConfigured = false;
    m_pPlay = play;
    m_playFormat = play->GetWaveFormat();
    m_blockMode = blockMode != 0;
    m_preRollCount = m_preRollCountdown = std::max(preRoll, 0);
    if (!m_out.IsOpen()) return kSoundFail;
    const uint32_t align = m_playFormat.nBlockAlign;
    if (align == 0 || m_playFormat.nSamplesPerSec == 0) return kDsErrBadFormat;
    uint32_t segments = kFileSegments;
    if (m_blockMode) {
        m_segmentBytes = align * kBlockFrames;
        segments = uint32_t(std::clamp(m_preRollCount + 1, 2, kMaxBlockSegments));
    } else {
        const uint64_t bytes =
            uint64_t(m_playFormat.nSamplesPerSec) * kRingSeconds * align / kFileSegments;
        m_segmentBytes = std::max<uint32_t>(uint32_t(bytes / align * align), align);
    }
    m_ringBytes = m_segmentBytes * segments;
    const int err = m_out.Configure(m_playFormat, m_segmentBytes / align, m_ringBytes / align);
    if (err < 0) return StatusFromAlsa(err);
    m_bConfigured = true;
    m_ring.assign(m_blockMode ? m_ringBytes : 0, 0);
    m_shaper.SetFormat(m_playFormat);
    m_reverse = false;
    ResetStreamLocked();
    return 0;
}

// Drops what is queued towards the device: its own queue, the bytes not yet handed over and the
// meters waiting.
void CDirectSound::DropQueuedLocked()
{
    if (m_bConfigured) m_out.Drop();
    m_pausedInDevice = false;
    m_pending.clear();
    m_pendingDone = 0;
    m_meters.clear();
}

// Everything between the reader and the device goes back to empty: the device's queue, the
// bytes not yet handed over, the meters waiting, the counts and the block ring.
void CDirectSound::ResetStreamLocked()
{
    DropQueuedLocked();
    m_endFlag = false;
    m_sourceBytes = 0;
    m_deviceBytes = 0;
    m_playedCount.store(0);
    m_ringRead = m_ringWrite = m_ringQueued = 0;
    m_ringRunning = false;
    m_streamComplete = false;
    m_shaper.ResetPhase();
}

// Starting and stopping -----------------------------------------------------------------------

int CDirectSound::PlayRange(uint32_t start, uint32_t end)
{
    CallerLock lock(*this);
    if (!m_pPlay) return kSoundFail;
    m_pPlay->AlignToBlock(start, &end);
    const uint32_t length = m_pPlay->GetDataLength();
    if (end == 0 || end > length) end = length;
    start = std::min(start, end);
    if (m_pPlay->Seek(start, 0) < 0) {
        m_pPlay->Close();
        return kSoundFail;
    }
    m_rangeStart.store(start);
    m_rangeEnd.store(end);
    m_readerPos = start;
    m_skipForward = m_skipBack = false;
    if (!HasOutputLocked() || m_blockMode) return kSoundFail;
    ResetStreamLocked();
    ++m_playSerial;
    m_state = PlayState::Playing;
    return 0;
}

int CDirectSound::StartBlockOutput(uint32_t start, uint32_t end)
{
    CallerLock lock(*this);
    if (!HasOutputLocked() || !m_blockMode) return kSoundFail;
    m_rangeStart.store(start);
    m_rangeEnd.store(end);
    m_readerPos = start;
    ResetStreamLocked();
    m_preRollCountdown = m_preRollCount;
    ++m_playSerial;
    m_state = PlayState::Playing;
    return 0;
}

int CDirectSound::StopOutput()
{
    bool hadOutput = false;
    CWaveBuffer* play = nullptr;
    {
        CallerLock lock(*this);
        hadOutput = m_bConfigured;
        play = m_pPlay;
        m_state = PlayState::Idle;
        ++m_playSerial;
        DropQueuedLocked();
        m_ringRunning = false;
    }
    if (hadOutput) m_transport->FeedMeters(nullptr, 0, play);
    return 0;
}

void CDirectSound::NotifyStop()
{
    EndPlayThread();
    CallerLock lock(*this);
    m_state = PlayState::Idle;
    m_bConfigured = false;
    m_out.Close();  // releases the device (and completes a file sink)
}

int CDirectSound::Pause()
{
    CWaveBuffer* play = nullptr;
    {
        CallerLock lock(*this);
        if (m_state != PlayState::Playing || !m_bConfigured) return 0;
        play = m_pPlay;
        m_state = PlayState::Paused;
        if (!m_out.IsRunning()) {
            // Not started yet (a block pre-roll) or drained: nothing sounds, so nothing needs
            // holding; the queued blocks wait and the start is simply delayed.
        } else if (m_out.Pause(true) >= 0) {
            m_pausedInDevice = true;
        } else {
            // The device cannot hold its queue: drop it and play the unheard part again later.
            UpdatePlayedLocked();
            if (m_blockMode)
                RequeueUnheardLocked();
            else
                RestartAtLocked(int64_t(m_rangeStart.load()) + m_playedCount.load());
        }
    }
    m_transport->FeedMeters(nullptr, 0, play);
    return 0;
}

void CDirectSound::Resume()
{
    CallerLock lock(*this);
    if (m_state != PlayState::Paused) return;
    if (m_pausedInDevice && m_out.Pause(false) < 0 && !m_blockMode)
        RestartAtLocked(int64_t(m_rangeStart.load()) + m_playedCount.load());
    m_pausedInDevice = false;
    m_state = PlayState::Playing;
}

// Block mode without a device pause: the bytes handed over but not heard go back in front of
// the ring (they are still there: the ring writes over its oldest free bytes last), and the
// device's queue is dropped. With a changed speed the unheard part is estimated.
void CDirectSound::RequeueUnheardLocked()
{
    const int64_t align = m_playFormat.nBlockAlign;
    const int64_t unheard = int64_t(m_pending.size() - m_pendingDone) + m_out.Delay() * align;
    int64_t back = int64_t(double(unheard) * m_shaper.SpeedRatio()) / align * align;
    back =
        std::clamp<int64_t>(back, 0, std::min<int64_t>(m_ringBytes - m_ringQueued, m_sourceBytes));
    m_ringRead = uint32_t((int64_t(m_ringRead) + m_ringBytes - back) % m_ringBytes);
    m_ringQueued += uint32_t(back);
    m_sourceBytes -= back;
    DropQueuedLocked();
    m_deviceBytes = 0;
    m_shaper.ResetPhase();
    m_ringRunning = m_ringQueued > 0 || m_streamComplete;
}

// Restarts ------------------------------------------------------------------------------------

// File playback goes on from target (clamped to the range, whole frames): the device's queue
// and the bytes not handed over are dropped and the position follows the reader.
void CDirectSound::RestartAtLocked(int64_t target)
{
    if (!HasOutputLocked() || m_blockMode) return;
    const int64_t start = m_rangeStart.load();
    target = std::clamp<int64_t>(target, start, m_rangeEnd.load());
    uint32_t aligned = uint32_t(target);
    m_pPlay->AlignToBlock(aligned, nullptr);
    ResetStreamLocked();
    if (m_pPlay->Seek(aligned, 0) < 0)
        m_endFlag = true;  // nothing more can be read: the playback ends
    m_readerPos = aligned;
    m_sourceBytes = int64_t(aligned) - start;
    m_playedCount.store(m_sourceBytes);
    ++m_playSerial;  // an end notice of the old stream is void
    if (m_state == PlayState::Finished) m_state = PlayState::Playing;
}

void CDirectSound::SkipForward()
{
    CallerLock lock(*this);
    RestartAtLocked(m_readerPos);
}

void CDirectSound::SkipBack()
{
    CallerLock lock(*this);
    if (!HasOutputLocked()) return;
    const int64_t back = int64_t(kSkipSeconds) * m_playFormat.nAvgBytesPerSec;
    RestartAtLocked(std::max<int64_t>(int64_t(m_readerPos) - back, 0));
}

void CDirectSound::SeekPermille(int permille)
{
    CallerLock lock(*this);
    if (!HasOutputLocked()) return;
    const double target = double(m_pPlay->GetDataLength()) * permille / 1000.0;
    RestartAtLocked(int64_t(target));
}

void CDirectSound::SetReverse(bool reverse)
{
    CallerLock lock(*this);
    if (reverse == m_reverse || !HasOutputLocked()) return;
    UpdatePlayedLocked();
    const int64_t heard = int64_t(m_rangeStart.load()) + m_playedCount.load();
    m_reverse = reverse;
    RestartAtLocked(heard);
}

void CDirectSound::SetPan(int pan)
{
    m_shaper.SetPan(pan);
}

void CDirectSound::SetSpeed(int speed)
{
    CallerLock lock(*this);
    if (m_bConfigured) m_shaper.SetSpeed(speed);
}

// Positions and blocks ------------------------------------------------------------------------

uint32_t CDirectSound::RangeLength() const
{
    const uint32_t start = m_rangeStart.load(), end = m_rangeEnd.load();
    return end > start ? end - start : 0;
}

uint32_t CDirectSound::GetPlayPosition()
{
    const int64_t position = int64_t(m_rangeStart.load()) + m_playedCount.load();
    return uint32_t(std::clamp<int64_t>(position, 0, m_rangeEnd.load()));
}

int CDirectSound::WriteBlock(CWaveBuffer* block, bool final)
{
    if (!block) return kSoundFail;
    CallerLock lock(*this);
    if (!HasOutputLocked() || !m_blockMode || m_ring.empty() || m_streamComplete) return kSoundFail;
    const int bytesPerSample =
        m_playFormat.wFormatTag == kWaveFormatFloat ? 4 : (m_playFormat.wBitsPerSample + 7) / 8;
    const int64_t samples = block->GetWritePointer() - block->GetBlockStart();
    const uint32_t needed = uint32_t(std::max<int64_t>(samples, 0) * bytesPerSample);
    if (needed > m_ringBytes)
        return kDsErrInvalidParam;  // a block larger than the whole ring never fits
    if (m_ringBytes - m_ringQueued < needed) {
        m_ringRunning = true;  // full: play it, the caller tries again
        return kSoundNoRoom;
    }
    if (final) {
        // Nothing follows: whatever is queued plays, and the playback ends once it is heard.
        m_streamComplete = true;
        m_ringRunning = true;
    }
    if (needed == 0)
        return 0;  // nothing to play; an empty block does not count towards the pre-roll
    const uint32_t first = std::min(needed, m_ringBytes - m_ringWrite);
    block->StoreRaw(m_ring.data() + m_ringWrite, int(first), &m_playFormat);
    if (needed > first)
        block->StoreRawAt(m_ring.data(), int(needed - first), int(first), &m_playFormat);
    block->ResetWritePosition();
    m_ringWrite = (m_ringWrite + needed) % m_ringBytes;
    m_ringQueued += needed;
    if (m_preRollCountdown > 0) --m_preRollCountdown;
    // Once the rest of the stream is queued no further block can end the pre-roll: play it, or
    // a stream shorter than the pre-roll (or the tail after an underrun) would never be heard.
    const int64_t length = RangeLength();
    const bool allQueued = length > 0 && m_sourceBytes + m_ringQueued >= length;
    if (m_preRollCountdown <= 0 || allQueued) m_ringRunning = true;
    return 0;
}
