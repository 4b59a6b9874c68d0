// engine/FileRangeCopy.cpp — FileRangeCopy: copy_file_range, and the buffer where it is refused.
#include "FileRangeCopy.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kCopyBufferBytes = 1 << 20;
// The most one call moves: the system takes a size_t, but holds a call to about 2 GB anyway.
constexpr int64_t kCopyMostPerCall = int64_t(1) << 30;

// What copy_file_range answers when the files cannot be copied by the system at all (as
// opposed to a read or write failing): two file systems, a kernel or file system without it.
bool RefusedBySystem(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF;
}

}  // namespace

int FileRangeCopy::Write(int fd, const void* bytes, int64_t size)
{
    const auto* data = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min(size, kCopyMostPerCall)));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

int FileRangeCopy::Copy(int in, int64_t offset, int out, int64_t length)
{
    struct stat st {};
    const uint64_t device = ::fstat(in, &st) == 0 ? uint64_t(st.st_dev) : 0;
    bool inSystem =
        !m_noSystemCall && std::find(m_refused.begin(), m_refused.end(), device) == m_refused.end();
    while (inSystem && length > 0) {
        loff_t from = offset;
        const ssize_t copied = ::copy_file_range(in, &from, out, nullptr,
                                                 size_t(std::min(length, kCopyMostPerCall)), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0 && !RefusedBySystem(errno)) return errno;
        // Refused, or nothing copied before the end (some file systems report that instead of
        // refusing): the buffer takes over, and tells a real end of the file.
        if (copied <= 0) {
            if (copied < 0 && errno == ENOSYS) m_noSystemCall = true;
            m_refused.push_back(device);
            inSystem = false;
            break;
        }
        offset += copied;
        length -= copied;
    }
    return length > 0 ? CopyThroughBuffer(in, offset, out, length) : 0;
}

int FileRangeCopy::CopyThroughBuffer(int in, int64_t offset, int out, int64_t length)
{
    if (m_buffer.empty()) m_buffer.resize(size_t(kCopyBufferBytes));
    while (length > 0) {
        const int64_t piece = std::min<int64_t>(length, kCopyBufferBytes);
        if (const int error = ReadAt(in, offset, m_buffer.data(), piece)) return error;
        if (const int error = Write(out, m_buffer.data(), piece)) return error;
        offset += piece;
        length -= piece;
    }
    return 0;
}

int FileRangeCopy::ReadAt(int in, int64_t offset, void* dst, int64_t length)
{
    auto* to = static_cast<char*>(dst);
    while (length > 0) {
        const ssize_t got = ::pread(in, to, size_t(std::min(length, kCopyMostPerCall)), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO;
        to += got;
        offset += got;
        length -= got;
    }
    return 0;
}
