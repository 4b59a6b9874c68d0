// platform/riff/RegularFile.cpp — regular files only, opened for reading (see the header).
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace riff {

namespace {

// EISDIR for a folder, EINVAL for anything else that is no regular file.
bool IsRegularMode(mode_t mode)
{
    if (S_ISREG(mode)) return true;
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return false;
}

OpenRefusal Refusal(int fd, int64_t maxBytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return OpenRefusal::Missing;
    if (!IsRegularMode(st.st_mode)) return OpenRefusal::NotRegular;
    if (maxBytes > 0 && st.st_size > maxBytes) {
        errno = EFBIG;
        return OpenRefusal::TooLarge;
    }
    return OpenRefusal::Opened;
}

// Opens the file named `native` when a look at the name finds a regular file: a device is never
// opened at all (opening one can act: a tape rewinds, a serial line raises its signals). The
// open itself does not wait (a pipe put in its place meanwhile) and takes no terminal.
int OpenWithoutWaiting(const QByteArray& native, Access access)
{
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0) return -1;
    if (!IsRegularMode(st.st_mode)) return -2;
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    return ::open(native.constData(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

}  // namespace

bool IsRegularDescriptor(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && IsRegularMode(st.st_mode);
}

int OpenRegularFile(const QString& path, int64_t maxBytes, OpenRefusal* refusal, Access access)
{
    OpenRefusal reason = OpenRefusal::Missing;
    int fd = OpenWithoutWaiting(QFile::encodeName(path), access);
    if (fd == -2) {
        reason = OpenRefusal::NotRegular;
        fd = -1;
    } else if (fd >= 0) {
        // The look at the name and the open are two steps: what was opened is looked at again.
        reason = Refusal(fd, maxBytes);
        if (reason == OpenRefusal::Opened) {
            // Reads of a regular file never block; the flag is taken off all the same so that
            // the descriptor behaves as any other.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        } else {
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

QByteArray ReadAtMost(QFile& file, int64_t maxBytes)
{
    const qint64 cap = maxBytes > 0 ? maxBytes : std::numeric_limits<qsizetype>::max();
    const qint64 held = std::clamp<qint64>(file.size() - file.pos(), 0, cap);
    QByteArray bytes(qsizetype(held), Qt::Uninitialized);
    qint64 got = 0;
    while (got < held) {
        const qint64 n = file.read(bytes.data() + got, held - got);
        if (n <= 0) break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    if (got < held) return bytes;  // a read failed, or the file was cut short meanwhile
    // Whatever was added since the size was looked at, in small pieces.
    char piece[16384];
    while (bytes.size() < cap) {
        const qint64 n =
            file.read(piece, std::min<qint64>(qint64(sizeof piece), cap - bytes.size()));
        if (n <= 0) break;
        bytes.append(piece, qsizetype(n));
    }
    return bytes;
}

QByteArray DescriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

QString RefusalText(const QString& path, OpenRefusal refusal, int64_t maxBytes)
{
    switch (refusal) {
        case OpenRefusal::NotRegular:
            return QStringLiteral(
                       "%1 is not a regular file (a folder, pipe or device) and was not "
                       "read.")
                .arg(path);
        case OpenRefusal::TooLarge:
            return QStringLiteral(
                       "%1 is larger than such a file can be (%2 bytes at most) and was "
                       "not read.")
                .arg(path)
                .arg(maxBytes);
        default:
            return QStringLiteral("%1 could not be opened.").arg(path);
    }
}

}  // namespace riff
