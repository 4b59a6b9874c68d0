// platform/riff/RiffFile.cpp — RIFF chunks over pread/pwrite at a tracked position.
#include "RiffFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace riff {
namespace {

constexpr uint32_t kRiffId = FourCC("RIFF");
constexpr uint32_t kListId = FourCC("LIST");

bool HasFormType(uint32_t id)
{
    return id == kRiffId || id == kListId;
}

bool Matches(const RiffChunk& found, const RiffChunk& wanted, Find find)
{
    switch (find) {
        case Find::Any:
            return true;
        case Find::Chunk:
            return found.id == wanted.id;
        case Find::Riff:
        case Find::List:
            return found.id == (find == Find::Riff ? kRiffId : kListId) &&
                   (wanted.formType == 0 || found.formType == wanted.formType);
    }
    return false;
}

}  // namespace

RiffFile::~RiffFile()
{
    Close();
}

bool RiffFile::Open(const QString& path, OpenMode mode)
{
    Close();
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty()) return false;
    if (mode == OpenMode::Create) {
        // A file made anew is never written through a symbolic link (a planted link would send
        // the data wherever it points); non-blocking, so that a named pipe is refused instead of
        // waiting for a reader.
        m_fd = ::open(native.constData(),
                      O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        if (m_fd >= 0 && !IsRegularDescriptor(m_fd)) {  // no folders, pipes or devices
            const int error = errno;
            Close();
            errno = error;
        }
    } else {
        // An existing file is opened as every file from outside: regular files only.
        m_fd = OpenRegularFile(path, 0, nullptr,
                               mode == OpenMode::ReadWrite ? Access::ReadWrite : Access::Read);
    }
    if (m_fd < 0) return false;
    m_pos = 0;
    return true;
}

void RiffFile::Close()
{
    if (m_fd >= 0) {
        Flush();
        ::close(m_fd);
    }
    m_pending.clear();
    m_cache.reset();
    m_cacheCapacity = m_cacheBytes = 0;
    m_fd = -1;
    m_pos = 0;
    m_direct.reset();
    m_directCapacity = 0;
}

namespace {
constexpr int64_t kBufferBytes = 64 * 1024;
}  // namespace

int64_t RiffFile::ReadAt(char* dst, int64_t count, int64_t offset)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, dst + done, size_t(count - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t RiffFile::WriteAt(const char* src, int64_t count, int64_t offset)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, src + done, size_t(count - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

bool RiffFile::Flush()
{
    if (m_pending.empty()) return true;
    const int64_t count = int64_t(m_pending.size());
    const bool ok = WriteAt(m_pending.data(), count, m_pendingStart) == count;
    m_pending.clear();
    return ok;
}

void RiffFile::SetBuffered(bool buffered)
{
    if (!buffered) Flush();
    m_buffered = buffered;
    DropCache();
}

// Sized by what the file holds from the position (a 0.1 s WAV never gets 64 KB; a file that
// has grown since the last fill gets more), never below count or above kBufferBytes. Storage
// grows (doubling) and is never cleared: the read fills what is used.
bool RiffFile::FillCache(int64_t count)
{
    struct stat st {};
    const int64_t left = ::fstat(m_fd, &st) == 0 ? int64_t(st.st_size) - m_pos : kBufferBytes;
    const int64_t want = std::clamp<int64_t>(left, count, kBufferBytes);
    if (want > m_cacheCapacity) {
        m_cacheCapacity = std::min(std::max(want, 2 * m_cacheCapacity), kBufferBytes);
        m_cache = std::make_unique_for_overwrite<char[]>(size_t(m_cacheCapacity));
    }
    const int64_t got = ReadAt(m_cache.get(), want, m_pos);
    m_cacheStart = m_pos;
    m_cacheBytes = std::max<int64_t>(got, 0);
    return got >= 0;
}

int64_t RiffFile::Read(void* dst, int64_t count)
{
    if (m_fd < 0 || count < 0 || !Flush()) return -1;
    if (count == 0) return 0;  // nothing to copy (dst may be null)
    auto* out = static_cast<char*>(dst);
    if (!m_buffered || count >= kBufferBytes) {
        const int64_t done = ReadAt(out, count, m_pos);
        if (done > 0) m_pos += done;
        return done;
    }
    if (m_pos < m_cacheStart || m_pos + count > m_cacheStart + m_cacheBytes)
        if (!FillCache(count)) return -1;
    const int64_t available = m_cacheStart + m_cacheBytes - m_pos;
    const int64_t done = std::clamp<int64_t>(available, 0, count);
    std::memcpy(out, m_cache.get() + (m_pos - m_cacheStart), size_t(done));
    m_pos += done;
    return done;
}

int64_t RiffFile::Write(const void* src, int64_t count)
{
    if (m_fd < 0 || count < 0) return -1;
    const auto* in = static_cast<const char*>(src);
    DropCache();
    const bool contiguous = m_pendingStart + int64_t(m_pending.size()) == m_pos;
    if (!m_pending.empty() && (!contiguous || int64_t(m_pending.size()) + count > kBufferBytes))
        if (!Flush()) return -1;
    int64_t done;
    if (m_buffered && count < kBufferBytes) {
        if (m_pending.empty()) m_pendingStart = m_pos;
        m_pending.insert(m_pending.end(), in, in + count);
        done = count;
    } else {
        done = WriteAt(in, count, m_pos);
    }
    m_pos += done;
    return done == 0 && count > 0 ? -1 : done;
}

int64_t RiffFile::Seek(int64_t offset, Origin origin)
{
    if (m_fd < 0) return -1;
    int64_t base = 0;
    if (origin == Origin::Current)
        base = m_pos;
    else if (origin == Origin::End)
        base = FileSize();
    if (base < 0) return -1;
    const int64_t target = base + offset;
    if (target < 0) return -1;
    m_pos = target;
    return m_pos;
}

int64_t RiffFile::FileSize()
{
    struct stat st {};
    if (m_fd < 0 || !Flush() || ::fstat(m_fd, &st) != 0) return -1;
    return st.st_size;
}

bool RiffFile::Truncate(int64_t size)
{
    DropCache();
    return m_fd >= 0 && size >= 0 && Flush() && ::ftruncate(m_fd, size) == 0;
}

bool RiffFile::ReadHeader(RiffChunk& chunk, int64_t limit)
{
    unsigned char header[8];
    if (m_pos + 8 > limit || Read(header, 8) != 8) return false;
    chunk = RiffChunk{};
    chunk.id = qFromLittleEndian<quint32>(header);
    chunk.size = qFromLittleEndian<quint32>(header + 4);
    chunk.dataOffset = m_pos;
    const int64_t available = limit - chunk.dataOffset;
    // A RIFF size too small for its own form type is the 0 a writer leaves until it comes back
    // to write the size, and it never came (a take cut short by a crash): the form runs to the
    // end of the file, as far as a RIFF size counts.
    const bool unwritten = chunk.id == kRiffId && chunk.size < 4;
    if (unwritten || int64_t(chunk.size) > available) {
        chunk.size = uint32_t(std::min<int64_t>(available, UINT32_MAX));
        chunk.flags |= kTruncated;
    }
    if (HasFormType(chunk.id)) {
        unsigned char form[4];
        if (chunk.size < 4 || Read(form, 4) != 4) return false;
        chunk.formType = qFromLittleEndian<quint32>(form);
    }
    return true;
}

bool RiffFile::Descend(RiffChunk& chunk, const RiffChunk* parent, Find find)
{
    const int64_t fileSize = FileSize();
    if (fileSize < 0) return false;
    int64_t limit = fileSize;
    if (parent) limit = std::min(limit, parent->dataOffset + int64_t(parent->size));
    RiffChunk found;
    for (;;) {
        if (!ReadHeader(found, limit)) return false;
        if (Matches(found, chunk, find)) break;
        if (found.flags & kTruncated) return false;  // nothing can follow it
        m_pos = found.dataOffset + found.size + (found.size & 1);
    }
    chunk = found;
    m_pos = chunk.dataOffset + (HasFormType(chunk.id) ? 4 : 0);
    return true;
}

bool RiffFile::Ascend(RiffChunk& chunk)
{
    if (m_fd < 0) return false;
    if (chunk.flags & kDirty) {
        const int64_t written = m_pos - chunk.dataOffset;
        if (written < 0 || written > int64_t(UINT32_MAX)) return false;
        chunk.size = uint32_t(written);
        if (chunk.size & 1) {
            const char pad = 0;
            if (Write(&pad, 1) != 1) return false;
        }
        unsigned char size[4];
        qToLittleEndian<quint32>(chunk.size, size);
        const int64_t end = m_pos;
        m_pos = chunk.dataOffset - 4;
        const bool ok = Write(size, 4) == 4;
        m_pos = end;
        if (!ok || !Flush()) return false;
        chunk.flags &= ~kDirty;
    }
    m_pos = chunk.dataOffset + chunk.size + (chunk.size & 1);
    return true;
}

bool RiffFile::WriteSizesSoFar(const RiffChunk& outer, const RiffChunk& inner)
{
    const int64_t start = outer.dataOffset - 4;  // the outer size field
    const int64_t span = inner.dataOffset - start;
    if (m_fd < 0 || start < 0 || span < 8 || span > kBufferBytes || m_pos < inner.dataOffset ||
        m_pos - outer.dataOffset > int64_t(UINT32_MAX) || !Flush())
        return false;
    std::vector<char> header(size_t(span), '\0');
    if (ReadAt(header.data(), span, start) != span) return false;
    qToLittleEndian<quint32>(quint32(m_pos - outer.dataOffset), header.data());
    qToLittleEndian<quint32>(quint32(m_pos - inner.dataOffset), header.data() + span - 4);
    DropCache();
    return WriteAt(header.data(), span, start) == span;
}

bool RiffFile::CreateChunk(RiffChunk& chunk, Find kind)
{
    unsigned char header[12];
    const bool withForm = kind == Find::Riff || kind == Find::List;
    if (withForm) chunk.id = kind == Find::Riff ? kRiffId : kListId;
    qToLittleEndian<quint32>(chunk.id, header);
    qToLittleEndian<quint32>(chunk.size, header + 4);
    qToLittleEndian<quint32>(chunk.formType, header + 8);
    const int64_t bytes = withForm ? 12 : 8;
    const int64_t start = m_pos;
    if (Write(header, bytes) != bytes) return false;
    chunk.dataOffset = start + 8;
    chunk.flags = kDirty;
    return true;
}

bool RiffFile::BeginDirectWrite(DirectBuffer& buffer, int bytes)
{
    if (m_fd < 0 || bytes <= 0) return false;
    if (bytes > m_directCapacity) {  // the caller fills it: nothing to clear
        m_direct = std::make_unique_for_overwrite<char[]>(size_t(bytes));
        m_directCapacity = bytes;
    }
    buffer.begin = buffer.next = m_direct.get();
    buffer.end = buffer.begin + bytes;
    return true;
}

bool RiffFile::AdvanceDirectWrite(DirectBuffer& buffer)
{
    if (!buffer.begin) return false;
    const int64_t pending = buffer.next - buffer.begin;
    if (pending > 0 && Write(buffer.begin, pending) != pending) return false;
    buffer.next = buffer.begin;
    return true;
}

bool RiffFile::EndDirectWrite(DirectBuffer& buffer, bool writePending)
{
    const bool ok = !writePending || !buffer.begin || AdvanceDirectWrite(buffer);
    buffer = DirectBuffer{};
    return ok;
}

}  // namespace riff
