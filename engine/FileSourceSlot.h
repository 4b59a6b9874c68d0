// engine/FileSourceSlot.h — CFileSourceSlot, where a buffer keeps the source over the file it
// opened (a WAV file or a decoder; never the fast-edit cut list), the WAV when it is one, the
// data length of the last WAV it let go, and the lock that serialises the source's users.
//
// Threads: a device's play thread reads the source too, so it is set, replaced, read, moved
// and closed under the lock. Sources that a decoder opens hold it for their whole open, read
// or close, so that those never run at once on two threads.
#pragma once
#include "WaveSource.h"

#include <cstdint>
#include <memory>
#include <mutex>

class CWaveFile;

class CFileSourceSlot {
public:
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(m_lock); }
    // The file's source, may be null; used under Lock.
    IWaveSource* Get() const { return m_source.get(); }
    // The source when it is a WAV file (the one a writer writes and a cut works on), else null.
    CWaveFile* Wave() const { return m_wav; }
    bool IsOpen() const;  // a source is held
    bool IsMp3() const;   // the source is an MP3 decoder
    bool IsWma() const;   // the source is a WMA decoder
    // Data bytes of the last WAV let go (still asked for after closing).
    uint32_t ClosedDataBytes() const { return m_closedDataBytes; }

    // Holds source from now on; the one before is closed.
    void Set(std::unique_ptr<IWaveSource> source);
    // Closes the source (no chunk finishing), remembering a WAV's data length.
    void Drop();

private:
    bool Is(int fileType) const;

    std::unique_ptr<IWaveSource> m_source;
    CWaveFile* m_wav = nullptr;  // m_source when it is a WAV file
    uint32_t m_closedDataBytes = 0;
    // Recursive: the codec openers, readers and closers (engine/codecs/WaveBufferMp3.cpp,
    // WaveBufferWma.cpp) and CFastEdit::SetCutList hold it across a whole open, read or
    // close, inside which the slot's own IsOpen, IsMp3, Set and Drop and the buffer's DropFile
    // and UseSource take it again.
    mutable std::recursive_mutex m_lock;
};
