// platform/profile/SettingsFile.cpp — see SettingsFile.h.
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<SettingsFileWriteCall> g_writeCall{nullptr};

long long Nanoseconds(const timespec& t)
{
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

SettingsFileStamp StampOf(const struct stat& st)
{
    return SettingsFileStamp{
        true, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// The file to replace: the settings file, or the file it names when it is a symbolic link.
QString ReplaceTarget(const QString& file)
{
    const QFileInfo info(file);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : file;
}

// ".<name>.wavor-work-<pid>-<n>.ini" beside the target, new for each replacement.
QString WorkCopyName(const QString& target)
{
    static unsigned serial = 0;  // under the callers' lock
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.%1.wavor-work-%2-%3.ini")
                                     .arg(info.fileName())
                                     .arg(::getpid())
                                     .arg(++serial);
}

// Copies that processes killed while saving left beside the target.
void RemoveDeadCopies(const QString& target)
{
    const QFileInfo info(target);
    const QString prefix = QStringLiteral(".%1.wavor-work-").arg(info.fileName());
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({prefix + '*'}, QDir::Files | QDir::Hidden)) {
        const int pid = name.mid(prefix.size()).section('-', 0, 0).toInt();
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(folder.filePath(name));
    }
}

// 0, or errno: all of `size` bytes written to fd (a short write is continued; one that takes
// nothing, or fails, ends it).
int WriteAll(int fd, const char* data, size_t size)
{
    const SettingsFileWriteCall call = g_writeCall.load();
    for (size_t done = 0; done < size;) {
        const ssize_t put =
            call ? call(fd, data + done, size - done) : ::write(fd, data + done, size - done);
        if (put > 0)
            done += size_t(put);
        else if (put == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The work copy, new, with the permissions of the file it replaces (when there is one). A
// descriptor, or -1 with errno set.
int CreateWorkCopy(const QString& work, const QString& target)
{
    const QByteArray name = QFile::encodeName(work);
    ::unlink(name.constData());  // a killed process of this process id left it
    struct stat old {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replaces ? old.st_mode & 0777 : 0666);
    if (fd >= 0 && replaces && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.constData());
        errno = error;
        return -1;
    }
    return fd;
}

// The work copy filled, on the disk and closed. 0, or errno.
int FillWorkCopy(int fd, const QByteArray& bytes)
{
    int error = WriteAll(fd, bytes.constData(), size_t(bytes.size()));
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

void SyncFolder(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

}  // namespace

SettingsFileStamp StampOfSettingsFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return StampOf(st);
}

int ReadSettingsFile(const QString& path, QByteArray& bytes, SettingsFileStamp& stamp)
{
    bytes.clear();
    stamp = {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error == 0 && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error == 0) {
        // What the file holds, read to its end (it may have grown since fstat).
        bytes.reserve(qsizetype(st.st_size) + 1);
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, got);
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    if (error == 0) stamp = StampOf(st);
    ::close(fd);
    if (error != 0) bytes.clear();
    return error;
}

int ReplaceSettingsFile(const QString& path, const QByteArray& bytes, SettingsFileStamp& stamp)
{
    const QString target = ReplaceTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    errno = 0;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return errno ? errno : EACCES;
    static bool leftoversRemoved = false;  // under the callers' lock
    if (!std::exchange(leftoversRemoved, true)) RemoveDeadCopies(target);
    const QString work = WorkCopyName(target);
    const int fd = CreateWorkCopy(work, target);
    if (fd < 0) return errno;
    const QByteArray workName = QFile::encodeName(work);
    int error = FillWorkCopy(fd, bytes);
    if (error == 0 && ::rename(workName.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(workName.constData());
        return error;
    }
    SyncFolder(target);
    stamp = StampOfSettingsFile(path);
    return 0;
}

SettingsFileWriteCall SetSettingsFileWriteCall(SettingsFileWriteCall call)
{
    return g_writeCall.exchange(call);
}
