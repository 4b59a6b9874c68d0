// devices/CaptureTake.h — what both sound devices do with a block they have captured, however
// they read and wait for it: whether it goes into the take (as the record trigger says, or in
// the live preview as the input switch says), the bytes written to the take's current part, its
// header kept up to date while it grows, the split into the next part file past the part size,
// the hand-over to the live chain, the message when the take cannot be written and the closing
// of the take file.
//
// Threads: the counts are atomic, so the transport may ask for the bytes written (the trigger's
// markers, the record window) from another thread while a capture thread drains blocks; the
// rest (the header kept up to date included) is called by whichever thread drains, with the
// capture buffer the caller's to guard.
#pragma once
#include "engine/SoundIO.h"

#include <atomic>
#include <cstdint>

class CSoundTransport;
class CWaveBuffer;

class CaptureTake {
public:
    // Whether a captured block goes into the take. The live preview writes by the input
    // switch, but the trigger still looks at every block there.
    static bool Wanted(CSoundTransport& transport, bool live);
    // What follows every block, written or not: in the live preview it goes on to the capture
    // buffer's live chain; past the part size the take continues in the next part file and its
    // count starts again from zero.
    void Pass(CSoundTransport& transport, CWaveBuffer& capture, const uint8_t* bytes, int count,
              bool live);

    // Bytes written into the take.
    void Add(uint32_t bytes)
    {
        m_written.fetch_add(bytes);
        m_sinceHeader += bytes;
    }
    uint32_t Written() const { return m_written.load(); }  // since the part started
    void Restart()                                         // a new take
    {
        m_written.store(0);
        m_sinceHeader = 0;
    }
    // After each block, whether it went into the take or not: the take's RIFF and data sizes
    // are written into its header once kHeaderSeconds of audio have gone in since they last
    // were, and at the first block left out after some went in (a pause), so that a take cut
    // short by a crash or a power cut is a whole file for any tool. False when the header
    // could not be written: the take cannot be written.
    bool KeepHeader(CWaveBuffer& capture, bool wrote);
    void SetPartBytes(uint32_t bytes) { m_partBytes.store(bytes); }

    // GUI thread: the take could not be written. The user is told, then the transport.
    static void ReportWriteFailure(CSoundTransport& transport);
    // The end of a take: its chunk sizes written (marked dirty) and its file closed; nothing
    // for a null capture.
    static void Close(CWaveBuffer* capture);

    static constexpr uint32_t kHeaderSeconds = 2;

private:
    std::atomic<uint32_t> m_written{0};
    // Bytes written since the header was; only the thread that drains blocks touches it, under
    // the same guard as the capture buffer.
    uint32_t m_sinceHeader = 0;
    std::atomic<uint32_t> m_partBytes{kRecordPartBytes};
};
