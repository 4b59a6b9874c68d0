// engine/TempFileHolds.cpp — per-process records of held temp waves, each guarded by flock().
#include "TempFileHolds.h"

#include "PathHelpers.h"

#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kRecordPrefix = QStringLiteral(".ovheld-");

QString OwnRecordName()
{
    return kRecordPrefix + QString::number(::getpid());
}

// This process's open, locked records by folder; they stay open until the process ends.
struct OwnRecords {
    QMutex mutex;
    QHash<QString, int> fdByFolder;
};

OwnRecords& Records()
{
    static OwnRecords records;
    return records;
}

int OpenOwnRecord(const QString& folder)
{
    const QByteArray path = QFile::encodeName(JoinPath(folder, OwnRecordName()));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// True when a running process holds the record's lock. A record nobody holds is removed.
bool RecordIsHeld(const QString& path)
{
    const int fd = riff::OpenRegularFile(path);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!held) QFile::remove(path);  // its owner ended; a later process of that pid makes anew
    ::close(fd);
    return held;
}

QStringList RecordedPaths(const QString& path)
{
    // A record names the few files one process holds; a larger one is no record of ours.
    constexpr qint64 kMaxRecordBytes = qint64(1) << 20;
    QFile record;
    if (!riff::OpenRegularFile(record, path, kMaxRecordBytes)) return {};
    QStringList paths;
    for (const QByteArray& line : riff::ReadAtMost(record, kMaxRecordBytes).split('\n'))
        if (!line.isEmpty()) paths << QString::fromUtf8(line);
    return paths;
}

}  // namespace

bool HoldTempFile(const QString& path)
{
    const QString folder = ParentFolderOf(path);
    OwnRecords& records = Records();
    QMutexLocker lock(&records.mutex);
    auto found = records.fdByFolder.find(folder);
    if (found == records.fdByFolder.end()) {
        const int fd = OpenOwnRecord(folder);
        if (fd < 0) return false;
        found = records.fdByFolder.insert(folder, fd);
    }
    return WriteAll(found.value(), path.toUtf8() + '\n');
}

QStringList TempFilesHeldElsewhere(const QString& folder)
{
    QStringList held;
    const QStringList names =
        QDir(folder).entryList({kRecordPrefix + '*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name == OwnRecordName()) continue;
        const QString path = JoinPath(folder, name);
        if (RecordIsHeld(path)) held << RecordedPaths(path);
    }
    return held;
}
