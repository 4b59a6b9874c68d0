// devices/CaptureTake.h — what both sound devices do with a block they have captured, however
// they read and wait for it: whether it goes into the take (as the record trigger says, or in
// the live preview as the input switch says), the bytes written to the take's current part and
// the split into the next part file past the part size, the hand-over to the live chain, the
// message when the take cannot be written and the closing of the take file.
//
// Threads: the counts are atomic, so the transport may ask for the bytes written (the trigger's
// markers, the record window) from another thread while a capture thread drains blocks; the
// rest is called by whichever thread drains, with the capture buffer the caller's to guard.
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

    void Add(uint32_t bytes) { m_written.fetch_add(bytes); }  // written into the take
    uint32_t Written() const { return m_written.load(); }     // since the part started
    void Restart() { m_written.store(0); }                    // a new take
    void SetPartBytes(uint32_t bytes) { m_partBytes.store(bytes); }

    // GUI thread: the take could not be written. The user is told, then the transport.
    static void ReportWriteFailure(CSoundTransport& transport);
    // The end of a take: its chunk sizes written (marked dirty) and its file closed; nothing
    // for a null capture.
    static void Close(CWaveBuffer* capture);

private:
    std::atomic<uint32_t> m_written{0};
    std::atomic<uint32_t> m_partBytes{kRecordPartBytes};
};
