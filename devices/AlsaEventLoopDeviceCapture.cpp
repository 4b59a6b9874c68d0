// devices/AlsaEventLoopDeviceCapture.cpp — CMMEAudio's capture: 18 capture headers queued in front
// of the ALSA capture stream are filled in turn as it delivers; each full header's message writes
// it to the take (by the record trigger, or in the live preview by the input switch, also handing
// it to the live chain), feeds the input meters, goes back into the queue and splits the take
// into a part file past the part size. StopInput first takes what was captured and not yet
// written, so a take loses nothing at its end.
#include "AlsaEventLoopDevice.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr uint32_t kCaptureDivisor = 18;  // a capture header holds 1/18 of a second
constexpr uint32_t kMinCaptureSamples = 1024;
constexpr int kLiveBlocks = 4;  // live preview: four capture blocks per header
constexpr int kCaptureStreamPeriods = 4;

}  // namespace

int CMMEAudio::OpenInput(CWaveBuffer* capture)
{
    if (!capture) return kSoundFail;
    if (m_inputHandle) {  // a stream left open: its headers go, the take is the caller's
        m_inWatch.Forget();
        m_in.Close();
        FreeCaptureHeaders();
        m_inputHandle = 0;
    }
    m_pCapture = capture;
    m_captureFormat = capture->GetWaveFormat();
    const uint32_t align = m_captureFormat.nBlockAlign;
    if (align == 0 || m_captureFormat.nSamplesPerSec == 0) return kSoundFail;
    const uint32_t samples =
        m_transport->IsLiveMode()
            ? uint32_t(capture->GetBlockLength()) * kLiveBlocks
            : std::max(m_captureFormat.nAvgBytesPerSec / kCaptureDivisor, kMinCaptureSamples);
    const uint32_t bytesPerSample = (m_captureFormat.wBitsPerSample + 7u) / 8u;
    const uint32_t bytes = std::max(bytesPerSample * samples / align * align, align);

    const uint32_t period = bytes / align;
    int err =
        OpenStream(m_in, Direction::Input, m_captureFormat, period, period * kCaptureStreamPeriods);
    if (err < 0) {  // once more in the extensible form
        err = m_in.Open(DeviceName(Direction::Input), AlsaPcm::Direction::Capture);
        if (err >= 0)
            err = m_in.Configure(MakeExtensibleFormat(m_captureFormat), period,
                                 period * kCaptureStreamPeriods);
        if (err < 0) m_in.Close();
    }
    if (err < 0) {
        ShowMessage(AlsaPcm::ErrorText(err), Msg::Ok);
        return kSoundFail;
    }
    m_captureHeaderBytes = bytes;
    m_inQueue.clear();
    m_inDone.clear();
    for (int i = 0; i < kCaptureHeaders; ++i) {
        Header& header = m_captureHeaders[size_t(i)];
        header = Header{};
        header.data.assign(bytes, 0);
        header.length = bytes;
        header.userIndex = i;
        m_inQueue.push_back(i);
    }
    m_take.Restart();
    m_capturing = m_captureFailed = false;
    m_inputHandle = NextHandle();
    m_inWatch.Watch(m_in);
    return 0;
}

int CMMEAudio::StartInput()
{
    if (!m_inputHandle) return kSoundFail;
    if (m_in.Start() < 0) return kSoundFail;
    m_capturing = true;
    m_inWatch.SetActive(!m_inQueue.empty());
    return 0;
}

void CMMEAudio::FreeCaptureHeaders()
{
    for (Header& header : m_captureHeaders) header = Header{};
    m_inQueue.clear();
    m_inDone.clear();
}

// The stream has data: the queued headers fill in order; a full one is posted.
void CMMEAudio::ServiceInput()
{
    if (!m_capturing || m_captureFailed) {
        m_inWatch.SetActive(false);
        return;
    }
    const uint32_t align = m_captureFormat.nBlockAlign;
    bool restarted = false;
    while (!m_inQueue.empty()) {
        const int index = m_inQueue.front();
        Header& header = m_captureHeaders[size_t(index)];
        const uint32_t frames =
            std::min((header.length - header.filled) / align, std::max(m_in.GetBufferFrames(), 1u));
        const int got = m_in.Read(header.data.data() + header.filled, frames);
        if (got == -EPIPE && !restarted) {  // an overrun, recovered: capture goes on
            restarted = true;
            m_in.Start();
            continue;
        }
        if (got <= 0) break;
        header.filled += uint32_t(got) * align;
        if (header.filled < header.length) continue;
        m_inQueue.pop_front();
        header.done = true;
        m_inDone.push_back(index);
        PostDone(Direction::Input, m_inputHandle, index);
    }
    // With every header full the stream waits (and may overrun) until one comes back.
    m_inWatch.SetActive(!m_inQueue.empty());
}

void CMMEAudio::OnInputDone(uintptr_t device, intptr_t headerIndex)
{
    if (device == 0 || device != m_inputHandle) return;
    if (headerIndex < 0 || headerIndex >= kCaptureHeaders) return;
    const int index = int(headerIndex);
    Header& header = m_captureHeaders[size_t(index)];
    const auto waiting = std::find(m_inDone.begin(), m_inDone.end(), index);
    if (!header.done || waiting == m_inDone.end()) return;
    m_inDone.erase(waiting);
    header.done = false;
    if (m_captureFailed) return;
    if (!HandleCaptured(header)) {
        FailCapture();
        return;
    }
    header.filled = 0;
    if (m_capturing) {
        m_inQueue.push_back(index);
        m_inWatch.SetActive(true);
    }
}

// One captured header: into the take when wanted, counting the bytes actually written (the
// trigger judges by the meters of the header before); then the input meters, the live chain
// and the part split. False when the take could not be written.
bool CMMEAudio::HandleCaptured(Header& header)
{
    const int count = int(header.filled);
    if (count <= 0 || !m_pCapture) return true;
    const uint8_t* bytes = header.data.data();
    const bool live = m_transport->IsLiveMode();
    if (CaptureTake::Wanted(*m_transport, live)) {
        const int written = m_pCapture->WriteRaw(bytes, count);
        if (written > 0) m_take.Add(uint32_t(written));
        if (written < count) return false;
    }
    m_transport->ScanInputPeaks(bytes, count, m_pCapture);
    m_take.Pass(*m_transport, *m_pCapture, bytes, count, live);
    return true;
}

// The take cannot be written: capture stops, once, with the message; the take stays open
// until StopInput.
void CMMEAudio::FailCapture()
{
    if (m_captureFailed) return;
    m_captureFailed = true;
    m_capturing = false;
    m_inWatch.SetActive(false);
    m_in.Drop();
    CaptureTake::ReportWriteFailure(*m_transport);
}

// At the stop: what the stream holds, the full headers whose messages have not arrived, and
// the header being filled go into the take, in the order they were captured.
void CMMEAudio::DrainCapture()
{
    if (!m_capturing || m_captureFailed) return;
    const uint32_t align = m_captureFormat.nBlockAlign;
    int64_t frames = std::min<int64_t>(m_in.Avail(), m_in.GetBufferFrames());
    while (frames > 0 && !m_inQueue.empty()) {
        Header& header = m_captureHeaders[size_t(m_inQueue.front())];
        const uint32_t want =
            uint32_t(std::min<int64_t>(frames, (header.length - header.filled) / align));
        const int got = want > 0 ? m_in.Read(header.data.data() + header.filled, want) : 0;
        if (got <= 0) break;
        header.filled += uint32_t(got) * align;
        frames -= got;
        if (header.filled < header.length) break;
        m_inDone.push_back(m_inQueue.front());
        m_inQueue.pop_front();
        header.done = true;
    }
    std::deque<int> order = m_inDone;
    if (!m_inQueue.empty()) order.push_back(m_inQueue.front());
    m_inDone.clear();
    for (int index : order) {
        Header& header = m_captureHeaders[size_t(index)];
        header.done = false;
        if (!HandleCaptured(header)) {
            FailCapture();
            return;
        }
        header.filled = 0;
    }
}

int CMMEAudio::StopInput()
{
    if (!m_inputHandle) return 0;
    DrainCapture();
    m_capturing = false;
    m_inWatch.Forget();
    m_in.Close();
    CaptureTake::Close(m_pCapture);
    FreeCaptureHeaders();
    m_inputHandle = 0;  // headers of this stream still on their way are ignored
    return 0;
}

int CMMEAudio::TestInputFormat(const WAVEFORMATEX* format)
{
    if (!format || format->nBlockAlign == 0 || format->nSamplesPerSec == 0) return kSoundFail;
    WAVEFORMATEX asked = *format;
    asked.cbSize = 0;
    const uint32_t second = asked.nSamplesPerSec;  // a one-second stream
    for (int attempt = 0; attempt < 2; ++attempt) {
        AlsaPcm probe;
        if (OpenStream(probe, Direction::Input, asked, std::max<uint32_t>(second / 8, 1), second) >=
            0)
            return 0;
    }
    return kSoundFail;
}
