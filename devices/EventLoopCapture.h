// devices/EventLoopCapture.h — the capture side of the message-driven device (CMMEAudio): 18
// capture headers queued in front of a non-blocking ALSA capture stream that the GUI thread's
// event loop watches (PcmWatch). They are filled in turn as the stream delivers; each full
// header is posted as Wm::kWaveInData with the stream's handle, and its message (OnDone) writes
// it to the take, feeds the input meters and queues it again. A header of another handle, not
// queued or already handled is ignored, so messages that arrive after a stop are harmless.
// GUI thread only.
#pragma once
#include "AlsaPcm.h"
#include "CaptureTake.h"
#include "PcmWatch.h"
#include "WaveHeader.h"
#include "engine/WaveFormat.h"

#include <QString>

#include <array>
#include <deque>

class CSoundTransport;
class CWaveBuffer;
class DoneMessages;

class EventLoopCapture {
public:
    static constexpr int kHeaders = 18;

    // Neither is owned; both outlive this.
    EventLoopCapture(CSoundTransport& transport, DoneMessages& messages);
    ~EventLoopCapture();  // closes the stream
    EventLoopCapture(const EventLoopCapture&) = delete;
    EventLoopCapture& operator=(const EventLoopCapture&) = delete;

    // CSoundIO's capture calls; device is the ALSA name.
    int Open(CWaveBuffer* capture, const QString& device);
    int Start();
    int Stop();
    void OnDone(uintptr_t handle, intptr_t index);
    static int TestFormat(const WAVEFORMATEX* format, const QString& device);

    uint32_t RecordedBytes() const { return m_handle ? m_take.Written() : 0; }
    uint32_t HeaderBytes() const { return m_headerBytes; }
    void SetPartBytes(uint32_t bytes) { m_take.SetPartBytes(bytes); }

private:
    void Service();
    void FreeHeaders();
    bool Handle(WaveHeader& header);
    void Fail();
    void Drain();

    CSoundTransport& m_transport;
    DoneMessages& m_messages;
    AlsaPcm m_in;
    PcmWatch m_watch;
    uintptr_t m_handle = 0;  // of the open stream; 0 = none
    bool m_capturing = false;
    bool m_failed = false;  // the take could not be written: capture stopped until Stop
    CWaveBuffer* m_pCapture = nullptr;
    WAVEFORMATEX m_format;
    uint32_t m_headerBytes = 0;
    std::array<WaveHeader, kHeaders> m_headers;
    std::deque<int> m_queue;  // headers waiting to be filled, in order
    std::deque<int> m_done;   // filled headers whose message is still on its way, in order
    CaptureTake m_take;
};
