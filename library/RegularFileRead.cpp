// library/RegularFileRead.cpp — opening and reading outside files: regular files, capped.
#include "RegularFileRead.h"

#include "platform/messages/SystemErrorText.h"
#include "platform/riff/RegularFile.h"

#include <algorithm>
#include <cerrno>

namespace {

QString TooLargeText(qint64 maxBytes)
{
    return QStringLiteral("File larger than %1 bytes").arg(maxBytes);
}

}  // namespace

// The program's one opener of outside files (never blocking on a pipe, no window between the
// look and the open), in this library's words.
OutsideFileError OpenRegularFile(const QString& path, qint64 maxBytes, QFile& file, QString& error)
{
    riff::OpenRefusal refusal = riff::OpenRefusal::Opened;
    errno = 0;
    if (riff::OpenRegularFile(file, path, std::max<qint64>(maxBytes, 1), &refusal))
        return OutsideFileError::None;
    switch (refusal) {
        case riff::OpenRefusal::NotRegular:
            error = QStringLiteral("Not a regular file");
            return OutsideFileError::NotRegular;
        case riff::OpenRefusal::TooLarge:
            error = TooLargeText(maxBytes);
            return OutsideFileError::TooLarge;
        default:
            error = SystemErrorText(errno != 0 ? errno : ENOENT);
            return OutsideFileError::CannotOpen;
    }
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
