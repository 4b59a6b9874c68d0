// devices/CaptureThread.h — the capture side of the thread-driven device (CDirectSound): a
// capture thread reads whole segments of the ALSA capture stream (one eighth of a second, or
// four blocks in the live preview) and drains each into the take file, asking the transport for
// the input meters, the trigger and the part split. Stop joins the thread, drains what the
// device still holds and closes the take file; so does the destructor, without the draining.
//
// Threads: the calls below come from the GUI thread; the capture thread touches the stream, the
// capture buffer and the segment through m_lock. The thread never touches a window: a take that
// cannot be written reaches the user and the transport as a queued call on the GUI thread.
#pragma once
#include "AlsaPcm.h"
#include "CaptureTake.h"
#include "engine/WaveFormat.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CSoundTransport;
class CWaveBuffer;

class CaptureThread {
public:
    explicit CaptureThread(CSoundTransport& transport);  // not owned; outlives this
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

    // CSoundIO's capture calls, with the device's statuses (AlsaDevice.h).
    int Init();  // opens the device and starts the thread (ending one that ran)
    int Open(CWaveBuffer* capture);
    int Start();
    int Stop();
    int TestFormat(const WAVEFORMATEX* format) const;

    // The ALSA name of the capture device; empty = "default". GUI thread.
    void SetDevice(const QString& device) { m_device = device; }
    QString DeviceName() const { return m_device.isEmpty() ? QStringLiteral("default") : m_device; }
    uint32_t RecordedBytes() const { return m_take.Written(); }
    void SetPartBytes(uint32_t bytes) { m_take.SetPartBytes(bytes); }

private:
    void StartThread();
    void EndThread();
    void ThreadMain();
    int DrainSegmentLocked(const uint8_t* bytes, int count);
    void DrainRemainderLocked();
    void PostFailure();

    CSoundTransport& m_transport;
    QString m_device;  // GUI thread only

    // Guarded by m_lock unless atomic; the capture thread and the GUI thread's calls take it.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;             // started and joined on the GUI thread
    std::atomic<bool> m_exit{false};  // GUI thread sets it, the capture thread reads it
    bool m_capturing = false;
    AlsaPcm m_in;
    CWaveBuffer* m_pCapture = nullptr;
    WAVEFORMATEX m_format;
    uint32_t m_segment = 0;    // bytes read at once
    uint32_t m_ringBytes = 0;  // bytes the device holds
    std::vector<uint8_t> m_block;
    CaptureTake m_take;  // its counts atomic: the GUI thread asks for them while capture runs
};
