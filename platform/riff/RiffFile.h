// platform/riff/RiffFile.h — a RIFF chunk reader/writer over a POSIX file descriptor, standing
// in for the multimedia file calls the wave engine was designed around.
//
// Positions are absolute byte offsets in the file (int64). Every chunk is described by a
// RiffChunk record: its identifier, its size as stored (range-checked, see Descend), the form
// type of a "RIFF"/"LIST" chunk, and the offset of its data (the byte after the size field).
//
//   Open      read, read-write or create (truncates; never through a symbolic link); a
//             missing or unwritable file, or anything but a regular file, fails.
//   Descend   reads the chunk header at the current position, optionally searching forwards
//             for an identifier (or a "RIFF"/"LIST" form type) inside a parent; leaves the
//             position at the chunk's data (after the form type for "RIFF"/"LIST").
//   Ascend    moves to the end of a chunk (plus its pad byte). When the record carries kDirty
//             (set by CreateChunk) the size field is first patched to the bytes written.
//   CreateChunk writes a header at the current position (size patched later by Ascend).
//   Read, Write, Seek, Tell: byte access at the current position. Small reads and writes go
//             through a read cache and a write-back buffer of at most 64 KB (SetBuffered(false)
//             turns both off); pending bytes reach the file before any other access, by Flush,
//             Ascend and Close. The cache holds no more than the file has from the position
//             (a short file never gets 64 KB), grows when the file has grown, and is never
//             cleared before a read fills it.
//   Direct write buffer: BeginDirectWrite hands out a byte buffer that the caller fills in
//             place; AdvanceDirectWrite writes what was filled and starts it again;
//             EndDirectWrite writes the rest when asked and gives the buffer back.
//
// Sizes read from a file are never trusted: a chunk that claims to run past the end of its
// parent or of the file is reported with the size that is actually there (and kTruncated), and
// so is a "RIFF" chunk whose size is too small for its form type (the 0 a writer leaves until
// it comes back to its sizes: a file cut short), up to what a RIFF size counts.
// Results: bool success, or a byte count with -1 for an error. One object per thread.
#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace riff {

// Four-character code, first character in the low byte (as stored in the file).
constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

struct RiffChunk {
    uint32_t id = 0;         // chunk identifier
    uint32_t size = 0;       // data bytes (for "RIFF"/"LIST" including the form type)
    uint32_t formType = 0;   // "RIFF"/"LIST" only
    int64_t dataOffset = 0;  // absolute offset of the first data byte
    unsigned flags = 0;      // kDirty, kTruncated
};
constexpr unsigned kDirty = 0x1;      // Ascend patches the size field
constexpr unsigned kTruncated = 0x2;  // the size ran past the parent or the file (or a RIFF: 0)

enum class OpenMode { Read, ReadWrite, Create };
enum class Find { Any, Chunk, Riff, List };  // what Descend looks for
enum class Origin { Begin = 0, Current = 1, End = 2 };

// A caller-filled write buffer: bytes go to next, up to end; begin..next is pending.
struct DirectBuffer {
    char* begin = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

class RiffFile {
public:
    RiffFile() = default;
    ~RiffFile();  // closes without patching anything
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    bool Open(const QString& path, OpenMode mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The open file, for reads at a position of one's own (pread, copy_file_range) that leave
    // this object's position and caches alone; -1 when none is open.
    int Descriptor() const { return m_fd; }

    // Find::Any reads the next header; Find::Chunk searches for chunk.id; Find::Riff and
    // Find::List search for that identifier with the form type chunk.formType (0: any).
    // With a parent the search stops at the parent's end. On failure the position is undefined.
    bool Descend(RiffChunk& chunk, const RiffChunk* parent, Find find);
    bool Ascend(RiffChunk& chunk);
    // Writes id, size and (Riff/List) the form type at the current position; sets kDirty.
    bool CreateChunk(RiffChunk& chunk, Find kind = Find::Chunk);
    // Writes the size fields of two chunks being written, the outer holding the inner, as the
    // bytes written to them so far (up to the position, no pad byte): pending bytes reach the
    // file first, and the bytes from the outer size field to the inner chunk's data (at most
    // 64 KB, read back from the file) go in one write, so that a process killed at any moment
    // leaves the old sizes or the new ones. The position and both records (kDirty included)
    // stay: Ascend still writes the last sizes. False on an error.
    bool WriteSizesSoFar(const RiffChunk& outer, const RiffChunk& inner);

    int64_t Read(void* dst, int64_t count);         // bytes read, 0 at the end, -1 on error
    int64_t Write(const void* src, int64_t count);  // bytes written, -1 on error
    int64_t Seek(int64_t offset, Origin origin);    // new position, -1 on error (or < 0)
    int64_t Tell() const { return m_pos; }
    bool Flush();                     // writes pending bytes; false on error
    void SetBuffered(bool buffered);  // default on; flushes when turned off
    int64_t FileSize();               // -1 on error
    bool Truncate(int64_t size);      // sets the file's length

    // bytes > 0. The buffer's storage belongs to the file and stays valid until the next
    // BeginDirectWrite or Close; pending bytes of an earlier buffer are dropped.
    bool BeginDirectWrite(DirectBuffer& buffer, int bytes);
    bool AdvanceDirectWrite(DirectBuffer& buffer);
    bool EndDirectWrite(DirectBuffer& buffer, bool writePending);

private:
    bool ReadHeader(RiffChunk& chunk, int64_t limit);
    int64_t ReadAt(char* dst, int64_t count, int64_t offset);
    int64_t WriteAt(const char* src, int64_t count, int64_t offset);
    bool FillCache(int64_t count);  // from the position, at least count bytes if there
    void DropCache() { m_cacheBytes = 0; }
    bool m_buffered = true;
    std::unique_ptr<char[]> m_cache;  // read cache: m_cacheBytes bytes from m_cacheStart
    int64_t m_cacheCapacity = 0;
    int64_t m_cacheBytes = 0;
    int64_t m_cacheStart = 0;
    std::vector<char> m_pending;  // write-back: bytes for m_pendingStart on
    int64_t m_pendingStart = 0;
    int m_fd = -1;
    int64_t m_pos = 0;
    std::unique_ptr<char[]> m_direct;  // storage behind a DirectBuffer
    int m_directCapacity = 0;
};

}  // namespace riff
