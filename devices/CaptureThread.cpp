// devices/CaptureThread.cpp — the thread-driven device's capture: a capture thread reads whole
// segments from the ALSA capture stream and drains each into the take file: input meters, record
// trigger, the live chain, the written-byte count and the part split. Stop joins the thread,
// drains what the device still holds and closes the take file.
#include "CaptureThread.h"

#include "AlsaDevice.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

constexpr int kCaptureSegments = 16;
constexpr uint32_t kMinCaptureSegment = 1024;  // bytes
constexpr auto kCaptureWait = std::chrono::milliseconds(5);

}  // namespace

CaptureThread::CaptureThread(CSoundTransport& transport) : m_transport(transport) {}

CaptureThread::~CaptureThread()
{
    EndThread();
    m_in.Close();
}

void CaptureThread::StartThread()
{
    if (m_thread.joinable()) m_thread.join();  // ended: its take stopped or failed
    m_exit.store(false);
    m_thread = std::thread([this] { ThreadMain(); });
}

void CaptureThread::EndThread()
{
    m_exit.store(true);
    m_wake.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

int CaptureThread::Init()
{
    EndThread();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_capturing = false;
        const int err = m_in.Open(m_device, AlsaPcm::Direction::Capture);
        if (err < 0) return StatusFromAlsa(err);
    }
    StartThread();
    return 0;
}

int CaptureThread::Open(CWaveBuffer* capture)
{
    if (!capture) return kSoundFail;
    std::lock_guard<std::mutex> lock(m_lock);
    m_capturing = false;
    if (!m_in.IsOpen()) return kSoundFail;
    m_pCapture = capture;
    m_format = capture->GetWaveFormat();
    const uint32_t align = m_format.nBlockAlign;
    if (align == 0) return kDsErrBadFormat;
    uint32_t segment = m_transport.IsLiveMode()
                           ? uint32_t(capture->GetBlockLength()) * 4
                           : std::max(m_format.nAvgBytesPerSec / 8, kMinCaptureSegment);
    m_segment = std::max(segment / align * align, align);
    m_ringBytes = m_segment * kCaptureSegments;
    const int err = m_in.Configure(m_format, m_segment / align, m_ringBytes / align);
    if (err < 0) return StatusFromAlsa(err);
    m_block.assign(m_segment, 0);
    m_take.Restart();
    return 0;
}

int CaptureThread::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_in.IsOpen() || !m_pCapture || m_segment == 0) return kSoundFail;
        const int err = m_in.Start();
        if (err < 0) return StatusFromAlsa(err);
        m_capturing = true;
    }
    m_wake.notify_all();
    return 0;
}

int CaptureThread::Stop()
{
    EndThread();
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_in.IsOpen()) return 0;
    if (m_capturing) DrainRemainderLocked();
    m_capturing = false;
    m_in.Close();
    CaptureTake::Close(m_pCapture);
    m_pCapture = nullptr;
    return 0;
}

void CaptureThread::ThreadMain()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_exit.load()) {
        if (!m_capturing) {
            m_wake.wait_for(lock, kCaptureWait * 20);
            continue;
        }
        const uint32_t align = m_format.nBlockAlign;
        const uint32_t frames = m_segment / align;
        if (m_in.Avail() < int64_t(frames)) {
            m_wake.wait_for(lock, kCaptureWait);
            continue;
        }
        const int got = m_in.Read(m_block.data(), frames);
        if (got == -EPIPE) {
            m_in.Start();  // an overrun, recovered: capture goes on
            continue;
        }
        if (got <= 0) {
            m_wake.wait_for(lock, kCaptureWait);
            continue;
        }
        if (DrainSegmentLocked(m_block.data(), got * int(align)) < 0) {
            m_capturing = false;
            PostFailure();
            break;
        }
    }
}

// One captured segment: input meters first, so that the trigger judges this segment; then
// into the take file when wanted, counted whole; then the live chain and the part split.
int CaptureThread::DrainSegmentLocked(const uint8_t* bytes, int count)
{
    if (!m_pCapture) return kSoundFail;
    m_transport.ScanInputPeaks(bytes, count, m_pCapture);
    const bool live = m_transport.IsLiveMode();
    const bool wanted = CaptureTake::Wanted(m_transport, live);
    if (wanted) {
        if (m_pCapture->WriteRaw(bytes, count) <= 0) return kSoundFail;
        m_take.Add(uint32_t(count));
    }
    if (!m_take.KeepHeader(*m_pCapture, wanted)) return kSoundFail;
    m_take.Pass(m_transport, *m_pCapture, bytes, count, live);
    return 0;
}

// What the device captured and the thread did not read yet (at most one ring).
void CaptureThread::DrainRemainderLocked()
{
    const uint32_t align = m_format.nBlockAlign;
    if (!m_pCapture || align == 0) return;
    const uint32_t segmentFrames = m_segment / align;
    int64_t frames = std::min<int64_t>(m_in.Avail(), m_ringBytes / align);
    while (frames > 0) {
        const uint32_t want = uint32_t(std::min<int64_t>(frames, segmentFrames));
        const int got = m_in.Read(m_block.data(), want);
        if (got <= 0 || DrainSegmentLocked(m_block.data(), got * int(align)) < 0) break;
        frames -= got;
    }
}

void CaptureThread::PostFailure()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The transport outlives the device (the program's, or a test's that waits for the message).
    CSoundTransport* transport = &m_transport;
    QMetaObject::invokeMethod(
        app, [transport] { CaptureTake::ReportWriteFailure(*transport); }, Qt::QueuedConnection);
}

int CaptureThread::TestFormat(const WAVEFORMATEX* format) const
{
    if (!format || format->nBlockAlign == 0 || format->nSamplesPerSec == 0) return kDsErrBadFormat;
    AlsaPcm probe;
    int err = probe.Open(m_device, AlsaPcm::Direction::Capture);
    if (err >= 0) {
        const uint32_t second = format->nSamplesPerSec;  // a one-second buffer
        err = probe.Configure(*format, std::max<uint32_t>(second / 8, 1), second);
    }
    return err < 0 ? StatusFromAlsa(err) : 0;
}
