// library/RegularFileRead.cpp — opening and reading outside files: regular files, capped.
#include "RegularFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString TooLargeText(qint64 maxBytes)
{
    return QStringLiteral("File larger than %1 bytes").arg(maxBytes);
}

}  // namespace

OutsideFileError OpenRegularFile(const QString& path, qint64 maxBytes, QFile& file, QString& error)
{
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer;
    // regular files ignore the flag.
    const int fd =
        native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = SystemError(native.isEmpty() ? ENOENT : errno);
        return OutsideFileError::CannotOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("Not a regular file");
        return OutsideFileError::NotRegular;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        error = TooLargeText(maxBytes);
        return OutsideFileError::TooLarge;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return OutsideFileError::CannotOpen;
    }
    return OutsideFileError::None;
}

OutsideFileError ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                                 QString& error)
{
    QFile file;
    const OutsideFileError opened = OpenRegularFile(path, maxBytes, file, error);
    if (opened != OutsideFileError::None) return opened;
    bytes.clear();
    bytes.reserve(qsizetype(file.size()));
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, qint64(sizeof chunk));
        if (got < 0) {
            bytes.clear();
            error = file.errorString();
            return OutsideFileError::ReadError;
        }
        if (got == 0) return OutsideFileError::None;
        if (bytes.size() + got > maxBytes) {  // it grew since it was opened
            bytes.clear();
            error = TooLargeText(maxBytes);
            return OutsideFileError::TooLarge;
        }
        bytes.append(chunk, qsizetype(got));
    }
}
