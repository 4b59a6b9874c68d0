// platform/riff/RegularFile.cpp — regular files only, opened for reading (see the header).
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace riff {

bool IsRegularDescriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

int OpenRegularFile(const QString& path, int64_t maxBytes, OpenRefusal* refusal)
{
    OpenRefusal reason = OpenRefusal::Missing;
    const QByteArray native = QFile::encodeName(path);
    int fd = native.isEmpty() ? -1
                              : ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct stat st {};
        if (!IsRegularDescriptor(fd)) {
            reason = OpenRefusal::NotRegular;
        } else if (maxBytes > 0 && ::fstat(fd, &st) == 0 && st.st_size > maxBytes) {
            reason = OpenRefusal::TooLarge;
            errno = EFBIG;
        } else {
            reason = OpenRefusal::Opened;
            // Reads of a regular file never block; the flag is taken off all the same so that
            // the descriptor behaves as any other.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        if (reason != OpenRefusal::Opened) {
            const int error = errno;
            ::close(fd);
            fd = -1;
            errno = error;
        }
    }
    if (refusal) *refusal = reason;
    return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, int64_t maxBytes, OpenRefusal* refusal)
{
    const int fd = OpenRegularFile(path, maxBytes, refusal);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

std::FILE* OpenRegularStream(const QString& path, int64_t maxBytes, OpenRefusal* refusal)
{
    const int fd = OpenRegularFile(path, maxBytes, refusal);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) ::close(fd);
    return stream;
}

QString RefusalText(const QString& path, OpenRefusal refusal, int64_t maxBytes)
{
    switch (refusal) {
    case OpenRefusal::NotRegular:
        return QStringLiteral("%1 is not a regular file (a folder, pipe or device) and was not "
                              "read.").arg(path);
    case OpenRefusal::TooLarge:
        return QStringLiteral("%1 is larger than such a file can be (%2 bytes at most) and was "
                              "not read.").arg(path).arg(maxBytes);
    default:
        return QStringLiteral("%1 could not be opened.").arg(path);
    }
}

}  // namespace riff
