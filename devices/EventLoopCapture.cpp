// devices/EventLoopCapture.cpp — the message-driven device's capture: 18 capture headers queued in
// front of the ALSA capture stream are filled in turn as it delivers; each full header's message
// writes it to the take (by the record trigger, or in the live preview by the input switch, also
// handing it to the live chain), feeds the input meters, goes back into the queue and splits the
// take into a part file past the part size. Stop first takes what was captured and not yet
// written, so a take loses nothing at its end.
#include "EventLoopCapture.h"

#include "DoneMessages.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/WindowMessageIds.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr uint32_t kCaptureDivisor = 18;  // a capture header holds 1/18 of a second
constexpr uint32_t kMinCaptureSamples = 1024;
constexpr int kLiveBlocks = 4;  // live preview: four capture blocks per header
constexpr int kCaptureStreamPeriods = 4;

}  // namespace

EventLoopCapture::EventLoopCapture(CSoundTransport& transport, DoneMessages& messages)
    : m_transport(transport), m_messages(messages), m_watch([this] { Service(); })
{
}

EventLoopCapture::~EventLoopCapture()
{
    m_watch.Forget();
    m_in.Close();
}

int EventLoopCapture::Open(CWaveBuffer* capture, const QString& device)
{
    if (!capture) return kSoundFail;
    if (m_handle) {  // a stream left open: its headers go, the take is the caller's
        m_watch.Forget();
        m_in.Close();
        FreeHeaders();
        m_handle = 0;
    }
    m_pCapture = capture;
    m_format = capture->GetWaveFormat();
    const uint32_t align = m_format.nBlockAlign;
    if (align == 0 || m_format.nSamplesPerSec == 0) return kSoundFail;
    const uint32_t samples =
        m_transport.IsLiveMode()
            ? uint32_t(capture->GetBlockLength()) * kLiveBlocks
            : std::max(m_format.nAvgBytesPerSec / kCaptureDivisor, kMinCaptureSamples);
    const uint32_t bytesPerSample = (m_format.wBitsPerSample + 7u) / 8u;
    const uint32_t bytes = std::max(bytesPerSample * samples / align * align, align);

    const uint32_t period = bytes / align;
    const auto stream = AlsaPcm::Direction::Capture;
    const uint32_t frames = period * kCaptureStreamPeriods;
    int err = m_in.OpenConfigured(device, stream, m_format, period, frames);
    if (err < 0)  // once more in the extensible form
        err = m_in.OpenConfigured(device, stream, CSoundIO::MakeExtensibleFormat(m_format), period,
                                  frames);
    if (err < 0) {
        ShowMessage(AlsaPcm::ErrorText(err), Msg::Ok);
        return kSoundFail;
    }
    m_headerBytes = bytes;
    m_queue.clear();
    m_done.clear();
    for (int i = 0; i < kHeaders; ++i) {
        WaveHeader& header = m_headers[size_t(i)];
        header = WaveHeader{};
        header.data.assign(bytes, 0);
        header.length = bytes;
        header.userIndex = i;
        m_queue.push_back(i);
    }
    m_take.Restart();
    m_capturing = m_failed = false;
    m_handle = DoneMessages::NewHandle();
    m_watch.Watch(m_in);
    return 0;
}

int EventLoopCapture::Start()
{
    if (!m_handle) return kSoundFail;
    if (m_in.Start() < 0) return kSoundFail;
    m_capturing = true;
    m_watch.SetActive(!m_queue.empty());
    return 0;
}

void EventLoopCapture::FreeHeaders()
{
    for (WaveHeader& header : m_headers) header = WaveHeader{};
    m_queue.clear();
    m_done.clear();
}

// The stream has data: the queued headers fill in order; a full one is posted.
void EventLoopCapture::Service()
{
    if (!m_capturing || m_failed) {
        m_watch.SetActive(false);
        return;
    }
    const uint32_t align = m_format.nBlockAlign;
    bool restarted = false;
    while (!m_queue.empty()) {
        const int index = m_queue.front();
        WaveHeader& header = m_headers[size_t(index)];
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
        m_queue.pop_front();
        header.done = true;
        m_done.push_back(index);
        m_messages.Post(Wm::kWaveInData, m_handle, index);
    }
    // With every header full the stream waits (and may overrun) until one comes back.
    m_watch.SetActive(!m_queue.empty());
}

void EventLoopCapture::OnDone(uintptr_t handle, intptr_t headerIndex)
{
    if (handle == 0 || handle != m_handle) return;
    if (headerIndex < 0 || headerIndex >= kHeaders) return;
    const int index = int(headerIndex);
    WaveHeader& header = m_headers[size_t(index)];
    const auto waiting = std::find(m_done.begin(), m_done.end(), index);
    if (!header.done || waiting == m_done.end()) return;
    m_done.erase(waiting);
    header.done = false;
    if (m_failed) return;
    if (!Handle(header)) {
        Fail();
        return;
    }
    header.filled = 0;
    if (m_capturing) {
        m_queue.push_back(index);
        m_watch.SetActive(true);
    }
}

// One captured header: into the take when wanted, counting the bytes actually written (the
// trigger judges by the meters of the header before); then the input meters, the live chain
// and the part split. False when the take could not be written.
bool EventLoopCapture::Handle(WaveHeader& header)
{
    const int count = int(header.filled);
    if (count <= 0 || !m_pCapture) return true;
    const uint8_t* bytes = header.data.data();
    const bool live = m_transport.IsLiveMode();
    const bool wanted = CaptureTake::Wanted(m_transport, live);
    if (wanted) {
        const int written = m_pCapture->WriteRaw(bytes, count);
        if (written > 0) m_take.Add(uint32_t(written));
        if (written < count) return false;
    }
    if (!m_take.KeepHeader(*m_pCapture, wanted)) return false;
    m_transport.ScanInputPeaks(bytes, count, m_pCapture);
    m_take.Pass(m_transport, *m_pCapture, bytes, count, live);
    return true;
}

// The take cannot be written: capture stops, once, with the message; the take stays open
// until StopInput.
void EventLoopCapture::Fail()
{
    if (m_failed) return;
    m_failed = true;
    m_capturing = false;
    m_watch.SetActive(false);
    m_in.Drop();
    CaptureTake::ReportWriteFailure(m_transport);
}

// At the stop: what the stream holds, the full headers whose messages have not arrived, and
// the header being filled go into the take, in the order they were captured.
void EventLoopCapture::Drain()
{
    if (!m_capturing || m_failed) return;
    const uint32_t align = m_format.nBlockAlign;
    int64_t frames = std::min<int64_t>(m_in.Avail(), m_in.GetBufferFrames());
    while (frames > 0 && !m_queue.empty()) {
        WaveHeader& header = m_headers[size_t(m_queue.front())];
        const uint32_t want =
            uint32_t(std::min<int64_t>(frames, (header.length - header.filled) / align));
        const int got = want > 0 ? m_in.Read(header.data.data() + header.filled, want) : 0;
        if (got <= 0) break;
        header.filled += uint32_t(got) * align;
        frames -= got;
        if (header.filled < header.length) break;
        m_done.push_back(m_queue.front());
        m_queue.pop_front();
        header.done = true;
    }
    std::deque<int> order = m_done;
    if (!m_queue.empty()) order.push_back(m_queue.front());
    m_done.clear();
    for (int index : order) {
        WaveHeader& header = m_headers[size_t(index)];
        header.done = false;
        if (!Handle(header)) {
            Fail();
            return;
        }
        header.filled = 0;
    }
}

int EventLoopCapture::Stop()
{
    if (!m_handle) return 0;
    Drain();
    m_capturing = false;
    m_watch.Forget();
    m_in.Close();
    CaptureTake::Close(m_pCapture);
    FreeHeaders();
    m_handle = 0;  // headers of this stream still on their way are ignored
    return 0;
}

int EventLoopCapture::TestFormat(const WAVEFORMATEX* format, const QString& device)
{
    if (!format || format->nBlockAlign == 0 || format->nSamplesPerSec == 0) return kSoundFail;
    WAVEFORMATEX asked = *format;
    asked.cbSize = 0;
    const uint32_t second = asked.nSamplesPerSec;  // a one-second stream
    for (int attempt = 0; attempt < 2; ++attempt) {
        AlsaPcm probe;
        if (probe.OpenConfigured(device, AlsaPcm::Direction::Capture, asked,
                                 std::max<uint32_t>(second / 8, 1), second) >= 0)
            return 0;
    }
    return kSoundFail;
}
