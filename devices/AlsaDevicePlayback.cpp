// devices/AlsaDevicePlayback.cpp — CDirectSound's play thread: it takes the next segment from the
// file reader (forwards or backwards) or from the ring of submitted blocks, shapes it (pan,
// speed), hands it to ALSA as room comes free, keeps the played count and feeds each segment to
// the meters when it starts to be heard. At the end of a file range, once the device has
// played everything, it queues the transport's Stop on the GUI thread.
#include "AlsaDevice.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(100);  // backstop; callers wake the thread
constexpr auto kBusyWait = std::chrono::milliseconds(5);    // the device has no room yet

}  // namespace

void CDirectSound::StartPlayThread()
{
    if (m_playThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_playLock);
            if (!m_playExit) return;  // one runs
        }
        m_playThread.join();  // it was told to end: collect it
    }
    m_playExit = false;
    m_playThread = std::thread([this] { PlayThreadMain(); });
}

void CDirectSound::EndPlayThread()
{
    {
        CallerLock lock(*this);
        m_playExit = true;
    }
    // From the play thread itself (a transport stopping there) it is collected later.
    if (m_playThread.joinable() && m_playThread.get_id() != std::this_thread::get_id())
        m_playThread.join();
}

void CDirectSound::PlayThreadMain()
{
    std::unique_lock<std::mutex> lock(m_playLock);
    while (!m_playExit) {
        if (m_callersWaiting.load() > 0) {  // step aside for a caller
            m_playWake.wait(lock, [this] { return m_callersWaiting.load() == 0 || m_playExit; });
            continue;
        }
        switch (PlayStepLocked(lock)) {
            case Step::Idle:
                m_playWake.wait_for(lock, kIdleWait);
                break;
            case Step::Busy:
                m_playWake.wait_for(lock, kBusyWait);
                break;
            case Step::Progress:
                break;
        }
    }
    Trace("Exiting play Thread\r\n");
}

CDirectSound::Step CDirectSound::PlayStepLocked(std::unique_lock<std::mutex>& lock)
{
    if (m_state != PlayState::Playing || !HasOutputLocked()) return Step::Idle;
    if (m_pendingDone >= m_pending.size() && !RefillLocked()) {
        FeedDueMeters(lock, false);
        // A block stream ends, as a file range does, once its last block has been heard.
        if (m_blockMode && !(m_streamComplete && m_ringQueued == 0))
            return m_ringRunning ? Step::Busy : Step::Idle;
        return FinishLocked();
    }
    const uint32_t align = m_playFormat.nBlockAlign;
    const size_t left = m_pending.size() - m_pendingDone;
    const int frames = m_out.Write(m_pending.data() + m_pendingDone, uint32_t(left / align));
    if (frames == -EPIPE) return Step::Progress;  // an underrun, recovered: write again
    if (frames < 0 && frames != -EAGAIN) {
        Trace("Write to Buffer fail\r\n");
        m_state = PlayState::Finished;
        PostTransportStop();
        return Step::Idle;
    }
    if (frames > 0) {
        m_pendingDone += size_t(frames) * align;
        m_deviceBytes += int64_t(frames) * align;
    }
    UpdatePlayedLocked();
    FeedDueMeters(lock, false);
    return frames > 0 ? Step::Progress : Step::Busy;
}

// The next segment, shaped, into m_pending; its source bytes wait in the meter queue.
bool CDirectSound::RefillLocked()
{
    std::vector<uint8_t> source;
    const bool got = m_blockMode ? TakeRingLocked(source) : ReadFileLocked(source);
    if (!got) return false;
    m_pending.clear();
    m_pendingDone = 0;
    m_shaper.Shape(source.data(), int(source.size()), m_pending);
    m_meters.push_back(MeterBlock{m_deviceBytes, std::move(source)});
    return true;
}

bool CDirectSound::ReadFileLocked(std::vector<uint8_t>& source)
{
    if (m_endFlag) return false;
    const int64_t limit =
        m_reverse ? int64_t(m_readerPos) : int64_t(m_rangeEnd.load()) - int64_t(m_readerPos);
    int length = int(std::clamp<int64_t>(limit, 0, m_segmentBytes));
    length -= length % m_playFormat.nBlockAlign;
    source.resize(size_t(length));
    int got = 0;
    if (length > 0)
        got = m_reverse ? ReadBackwardLocked(source.data(), length)
                        : ReadForwardLocked(source.data(), length);
    if (got < 0) {
        Trace("Bytes writtne < 0");
        got = 0;
    }
    got -= got % m_playFormat.nBlockAlign;  // a file cut inside a frame ends before that frame
    source.resize(size_t(got));
    if (uint32_t(got) < m_segmentBytes) {
        m_endFlag = true;
        Trace("End Found 2\r\n");
    }
    m_sourceBytes += m_reverse ? -got : got;
    return got > 0;
}

int CDirectSound::ReadForwardLocked(uint8_t* dst, int length)
{
    const int got = std::max(m_pPlay->ReadRaw(dst, length), 0);
    m_readerPos += uint32_t(got);
    return got;
}

int CDirectSound::ReadBackwardLocked(uint8_t* dst, int length)
{
    const uint32_t from = m_readerPos - uint32_t(length);
    if (m_pPlay->Seek(from, 0) < 0) return -1;
    const int got = std::max(m_pPlay->ReadRaw(dst, length), 0);
    m_readerPos = from;
    m_pPlay->ReverseFrames(dst, got);
    return got;
}

// Block mode: the next segment of the ring. An empty ring with less than a segment left in the
// device is an underrun: outside live mode the ring stops until the pre-roll is written again.
bool CDirectSound::TakeRingLocked(std::vector<uint8_t>& source)
{
    if (!m_ringRunning) return false;
    if (m_ringQueued == 0) {
        const int64_t inDevice = m_out.Delay() * m_playFormat.nBlockAlign;
        if (!m_streamComplete && inDevice < int64_t(m_segmentBytes) && !m_transport->IsLiveMode()) {
            Trace("Stopping playback\r\n");
            m_ringRunning = false;
            m_preRollCountdown = m_preRollCount;
        }
        return false;
    }
    const uint32_t n = std::min({m_ringQueued, m_segmentBytes, m_ringBytes - m_ringRead});
    source.assign(m_ring.begin() + m_ringRead, m_ring.begin() + m_ringRead + n);
    m_ringRead = (m_ringRead + n) % m_ringBytes;
    m_ringQueued -= n;
    m_sourceBytes += n;
    return true;
}

// File playback has read its last byte: wait until the device has played it, then end.
CDirectSound::Step CDirectSound::FinishLocked()
{
    if (m_out.IsRunning() && m_out.Delay() > 0) {
        UpdatePlayedLocked();
        return Step::Busy;
    }
    m_state = PlayState::Finished;
    UpdatePlayedLocked();
    Trace("End Found l\r\n");
    PostTransportStop();
    return Step::Idle;
}

// Played count = source bytes taken minus the source equivalent of what is not heard yet
// (not handed over, or still queued in the device).
void CDirectSound::UpdatePlayedLocked()
{
    const int64_t align = m_playFormat.nBlockAlign;
    if (align <= 0) return;
    const int64_t unheard = int64_t(m_pending.size() - m_pendingDone) + m_out.Delay() * align;
    const int64_t unheardSource = int64_t(double(unheard) * m_shaper.SpeedRatio()) / align * align;
    int64_t played = m_reverse ? m_sourceBytes + unheardSource : m_sourceBytes - unheardSource;
    const int64_t length = RangeLength();
    if (m_blockMode && length > 0 && played > length) played %= length;
    m_playedCount.store(played);
}

// Feeds the queued segments that have started to be heard (all of them when `all`), outside
// the play lock so that the transport may call the device.
void CDirectSound::FeedDueMeters(std::unique_lock<std::mutex>& lock, bool all)
{
    if (m_meters.empty()) return;
    const int64_t heard = all ? std::numeric_limits<int64_t>::max()
                              : m_deviceBytes - m_out.Delay() * m_playFormat.nBlockAlign;
    std::vector<MeterBlock> due;
    while (!m_meters.empty() && m_meters.front().deviceStart <= heard) {
        due.push_back(std::move(m_meters.front()));
        m_meters.pop_front();
    }
    if (due.empty()) return;
    CWaveBuffer* play = m_pPlay;
    lock.unlock();
    for (const MeterBlock& block : due)
        m_transport->FeedMeters(block.bytes.data(), int(block.bytes.size()), play);
    lock.lock();
}

// The end of a file playback reaches the transport on the GUI thread, unless the playback was
// stopped, restarted or the device destroyed in the meantime.
void CDirectSound::PostTransportStop()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const std::weak_ptr<int> alive = m_alive;
    const int serial = m_playSerial.load();
    QMetaObject::invokeMethod(
        app,
        [this, alive, serial] {
            if (!alive.expired() && serial == m_playSerial.load()) m_transport->Stop();
        },
        Qt::QueuedConnection);
}
