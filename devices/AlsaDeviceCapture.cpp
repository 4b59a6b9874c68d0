// devices/AlsaDeviceCapture.cpp — CDirectSound's capture half: a capture thread reads whole
// segments from the ALSA capture stream (one eighth of a second, or one block in the live
// preview) and drains each into the take file: input meters, record trigger, the live chain,
// the written-byte count and the part split. StopInput joins the thread, drains what the device
// still holds and closes the take file.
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

void CDirectSound::StartCaptureThread()
{
    if (m_captureThread.joinable()) m_captureThread.join();  // ended: its take stopped or failed
    m_captureExit.store(false);
    m_captureThread = std::thread([this] { CaptureThreadMain(); });
}

void CDirectSound::EndCaptureThread()
{
    m_captureExit.store(true);
    m_captureWake.notify_all();
    if (m_captureThread.joinable() && m_captureThread.get_id() != std::this_thread::get_id())
        m_captureThread.join();
}

int CDirectSound::InitInput()
{
    EndCaptureThread();
    {
        std::lock_guard<std::mutex> lock(m_captureLock);
        m_capturing = false;
        const int err = m_in.Open(m_inputDevice, AlsaPcm::Direction::Capture);
        if (err < 0) return StatusFromAlsa(err);
    }
    StartCaptureThread();
    return 0;
}

int CDirectSound::OpenInput(CWaveBuffer* capture)
{
    if (!capture) return kSoundFail;
    std::lock_guard<std::mutex> lock(m_captureLock);
    m_capturing = false;
    if (!m_in.IsOpen()) return kSoundFail;
    m_pCapture = capture;
    m_captureFormat = capture->GetWaveFormat();
    const uint32_t align = m_captureFormat.nBlockAlign;
    if (align == 0) return kDsErrBadFormat;
    uint32_t segment = m_transport->IsLiveMode()
                           ? uint32_t(capture->GetBlockLength()) * 4
                           : std::max(m_captureFormat.nAvgBytesPerSec / 8, kMinCaptureSegment);
    m_captureSegment = std::max(segment / align * align, align);
    m_captureRingBytes = m_captureSegment * kCaptureSegments;
    const int err =
        m_in.Configure(m_captureFormat, m_captureSegment / align, m_captureRingBytes / align);
    if (err < 0) return StatusFromAlsa(err);
    m_captureBlock.assign(m_captureSegment, 0);
    m_take.Restart();
    return 0;
}

int CDirectSound::StartInput()
{
    {
        std::lock_guard<std::mutex> lock(m_captureLock);
        if (!m_in.IsOpen() || !m_pCapture || m_captureSegment == 0) return kSoundFail;
        const int err = m_in.Start();
        if (err < 0) return StatusFromAlsa(err);
        m_capturing = true;
    }
    m_captureWake.notify_all();
    return 0;
}

int CDirectSound::StopInput()
{
    EndCaptureThread();
    std::lock_guard<std::mutex> lock(m_captureLock);
    if (!m_in.IsOpen()) return 0;
    if (m_capturing) DrainRemainderLocked();
    m_capturing = false;
    m_in.Close();
    CaptureTake::Close(m_pCapture);
    m_pCapture = nullptr;
    return 0;
}

void CDirectSound::CaptureThreadMain()
{
    std::unique_lock<std::mutex> lock(m_captureLock);
    while (!m_captureExit.load()) {
        if (!m_capturing) {
            m_captureWake.wait_for(lock, kCaptureWait * 20);
            continue;
        }
        const uint32_t align = m_captureFormat.nBlockAlign;
        const uint32_t frames = m_captureSegment / align;
        if (m_in.Avail() < int64_t(frames)) {
            m_captureWake.wait_for(lock, kCaptureWait);
            continue;
        }
        const int got = m_in.Read(m_captureBlock.data(), frames);
        if (got == -EPIPE) {
            m_in.Start();  // an overrun, recovered: capture goes on
            continue;
        }
        if (got <= 0) {
            m_captureWake.wait_for(lock, kCaptureWait);
            continue;
        }
        if (DrainSegmentLocked(m_captureBlock.data(), got * int(align)) < 0) {
            m_capturing = false;
            PostCaptureFailure();
            break;
        }
    }
}

// One captured segment: input meters first, so that the trigger judges this segment; then
// into the take file when wanted, counted whole; then the live chain and the part split.
int CDirectSound::DrainSegmentLocked(const uint8_t* bytes, int count)
{
    if (!m_pCapture) return kSoundFail;
    m_transport->ScanInputPeaks(bytes, count, m_pCapture);
    const bool live = m_transport->IsLiveMode();
    if (CaptureTake::Wanted(*m_transport, live)) {
        if (m_pCapture->WriteRaw(bytes, count) <= 0) return kSoundFail;
        m_take.Add(uint32_t(count));
    }
    m_take.Pass(*m_transport, *m_pCapture, bytes, count, live);
    return 0;
}

// What the device captured and the thread did not read yet (at most one ring).
void CDirectSound::DrainRemainderLocked()
{
    const uint32_t align = m_captureFormat.nBlockAlign;
    if (!m_pCapture || align == 0) return;
    const uint32_t segmentFrames = m_captureSegment / align;
    int64_t frames = std::min<int64_t>(m_in.Avail(), m_captureRingBytes / align);
    while (frames > 0) {
        const uint32_t want = uint32_t(std::min<int64_t>(frames, segmentFrames));
        const int got = m_in.Read(m_captureBlock.data(), want);
        if (got <= 0 || DrainSegmentLocked(m_captureBlock.data(), got * int(align)) < 0) break;
        frames -= got;
    }
}

void CDirectSound::PostCaptureFailure()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The transport outlives the device (the program's, or a test's that waits for the message).
    CSoundTransport* transport = m_transport;
    QMetaObject::invokeMethod(
        app, [transport] { CaptureTake::ReportWriteFailure(*transport); }, Qt::QueuedConnection);
}

QString CDirectSound::GetInputErrorText(int status)
{
    if (status != kDsErrNoDriver) return GetErrorText(status);
    return QStringLiteral(
               "No ALSA capture device \"%1\" was found. Choose the recording device "
               "under Tools > Preferences > Sound Card.")
        .arg(m_inputDevice.isEmpty() ? QStringLiteral("default") : m_inputDevice);
}

int CDirectSound::TestInputFormat(const WAVEFORMATEX* format)
{
    if (!format || format->nBlockAlign == 0 || format->nSamplesPerSec == 0) return kDsErrBadFormat;
    AlsaPcm probe;
    int err = probe.Open(m_inputDevice, AlsaPcm::Direction::Capture);
    if (err >= 0) {
        const uint32_t second = format->nSamplesPerSec;  // a one-second buffer
        err = probe.Configure(*format, std::max<uint32_t>(second / 8, 1), second);
    }
    return err < 0 ? StatusFromAlsa(err) : 0;
}
