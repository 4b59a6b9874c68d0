// engine/WorkFiles.cpp — hidden work files beside the user's files, their journal of folders and
// the removal of what a killed process left (see the header).
#include "WorkFiles.h"

#include "platform/profile/Profile.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kWorkMark = QStringLiteral(".wavor-work-");
constexpr int kMaxStemChars = 150;  // of the user's file name inside a work file's name
constexpr int kMaxSuffixChars = 16;
constexpr int kMaxCreateAttempts = 1000;
constexpr mode_t kPermissionBits = 07777;

// Closes a descriptor when it goes out of scope.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

int WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int CopyDescriptor(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int error = WriteAll(out, buffer.data(), got)) return error;
    }
}

bool ProcessRunning(qint64 pid)
{
    if (pid <= 0 || pid > INT32_MAX) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A work file's lock is held while some process's WorkFile has it open.
bool Locked(const QString& path)
{
    FdCloser file{::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.fd < 0) return true;  // cannot look: leave it
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return true;
    ::flock(file.fd, LOCK_UN);
    return false;
}

const QRegularExpression& WorkNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.wavor-work-([0-9]{1,10})-[0-9]{1,10}(\\.[^./]{1,16})?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Folders this process has entered in the journal since it last tidied it (keyed with the
// journal's path, which follows the user's data folder).
QSet<QString>& JournalledFolders()
{
    static QSet<QString> folders;
    return folders;
}

QString JournalKey(const QString& folder)
{
    return WorkFolderJournal() + QLatin1Char('\0') + folder;
}

// Opens (creating) the journal and takes its lock; -1 when it cannot.
int OpenJournal()
{
    const QString journal = WorkFolderJournal();
    QDir().mkpath(QFileInfo(journal).absolutePath());
    const int fd =
        ::open(QFile::encodeName(journal).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Folders of the journal: native paths, each ended by a NUL byte (a path may hold a newline).
QList<QByteArray> ReadJournal(int fd)
{
    QByteArray bytes;
    char piece[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        bytes.append(piece, got);
    }
    QList<QByteArray> folders;
    for (const QByteArray& folder : bytes.split('\0'))
        if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
    return folders;
}

// Enters the folder in the journal once per process, when its first work file is made (a
// failure only loses the clean-up). The entry is not synced: it outlives this process in the
// page cache, which is all a crash of the program needs; only a crash of the system before the
// kernel writes it out can lose it, and then a work file left in that folder stays until a
// later work file there enters the folder again. The user's files never depend on it (a work
// file replaces its target only when synced), and a sync here cost every short run (a filter
// over a short file, a first settings write) one more wait for the disk.
void Journal(const QString& folder)
{
    if (JournalledFolders().contains(JournalKey(folder))) return;
    const FdCloser journal{OpenJournal()};
    if (journal.fd < 0) return;
    const QList<QByteArray> known = ReadJournal(journal.fd);
    const QByteArray entry = QFile::encodeName(folder);
    if (!known.contains(entry)) {
        ::lseek(journal.fd, 0, SEEK_END);
        if (WriteAll(journal.fd, entry.constData(), entry.size() + 1) != 0) return;  // with NUL
    }
    JournalledFolders().insert(JournalKey(folder));
}

// Removes what may go from one folder; true when work files remain there.
bool TidyFolder(const QString& folder, QStringList& removed)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".*") + kWorkMark + QLatin1Char('*')},
                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    bool remaining = false;
    for (const QString& name : names) {
        qint64 pid = 0;
        if (!IsWorkFileName(name, &pid)) continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        const bool regular =
            ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (!regular || pid == ::getpid() || ProcessRunning(pid) || Locked(path) ||
            ::unlink(QFile::encodeName(path).constData()) != 0) {
            remaining = true;
            continue;
        }
        removed << path;
    }
    return remaining;
}

mode_t ModeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_mode & kPermissionBits : 0600;
}

bool SyncFolderOf(const QString& path)
{
    const FdCloser folder{::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0) return false;
    // Some file systems cannot sync a folder; the rename itself has happened.
    return ::fsync(folder.fd) == 0 || errno == EINVAL;
}

}  // namespace

WorkFile::~WorkFile()
{
    Remove();
}

bool WorkFile::Create(const QString& target)
{
    return Make(target, QString());
}

bool WorkFile::CreateLinkTo(const QString& target, const QString& source)
{
    return Make(target, source);
}

// A new name of the work-file form beside the target: a new file, or a link to linkSource.
bool WorkFile::Make(const QString& target, const QString& linkSource)
{
    Remove();
    m_target = AbsoluteCleanPath(target);
    const QFileInfo info(m_target);
    const QString suffix = info.suffix().left(kMaxSuffixChars);
    const QString stem = info.path() + QStringLiteral("/.") + info.fileName().left(kMaxStemChars) +
                         kWorkMark + QString::number(::getpid()) + QLatin1Char('-');
    static int serial = 0;
    Journal(info.path());
    // Nobody else reads a private recording through its work copy, not even for a moment: the
    // file is born with the target's permissions (the owner may read and write it).
    struct stat st {};
    const bool targetExists = ::stat(QFile::encodeName(m_target).constData(), &st) == 0;
    const mode_t mode = targetExists ? (st.st_mode & 0777) | S_IWUSR | S_IRUSR : 0666;
    const QByteArray source = QFile::encodeName(linkSource);
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        const QString path = stem + QString::number(++serial) +
                             (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const QByteArray native = QFile::encodeName(path);
        if (!source.isEmpty()) {
            // A link never follows one: a source that is a link is refused when opened.
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, native.constData(), 0) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            m_fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (m_fd < 0) {
                const int error = errno;
                ::unlink(native.constData());
                errno = error;
                break;
            }
        } else {
            m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode);
            if (m_fd < 0 && errno == EEXIST) continue;
            if (m_fd < 0) break;
            // The creation mask may have taken bits the target has.
            if (targetExists) ::fchmod(m_fd, (st.st_mode & kPermissionBits) | S_IWUSR | S_IRUSR);
        }
        ::flock(m_fd, LOCK_SH);
        m_path = path;
        m_error = 0;
        return true;
    }
    m_error = m_fd < 0 ? errno : EEXIST;
    m_fd = -1;
    return false;
}

bool WorkFile::Reopen()
{
    if (m_path.isEmpty()) return false;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = fd < 0 ? errno : EINVAL;
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::flock(fd, LOCK_SH);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    return true;
}

std::FILE* WorkFile::OpenStream()
{
    if (m_fd < 0) {
        errno = EBADF;
        return nullptr;
    }
    const int fd = ::dup(m_fd);
    std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "w+b");
    if (!stream && fd >= 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

bool WorkFile::CopyFrom(const QString& source)
{
    if (m_fd < 0) return false;
    const FdCloser in{riff::OpenRegularFile(source)};
    if (in.fd < 0) {
        m_error = errno;
        return false;
    }
    return CopyFrom(in.fd);
}

bool WorkFile::CopyFrom(int source)
{
    if (m_fd < 0) return false;
    m_error = ::ftruncate(m_fd, 0) != 0         ? errno
              : ::lseek(m_fd, 0, SEEK_SET) != 0 ? errno
                                                : CopyDescriptor(source, m_fd);
    return m_error == 0;
}

bool WorkFile::SyncData()
{
    if (m_fd < 0) return false;
    if (::fsync(m_fd) == 0) return true;
    m_error = errno;
    return false;
}

// After the rename: the folder's new entry on the disk, the work file done with.
void WorkFile::Placed()
{
    SyncFolderOf(m_target);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_error = 0;
}

bool WorkFile::ReplaceTarget(bool keepTargetMode)
{
    if (!SyncData()) return false;
    struct stat st {};
    mode_t mode = ModeOf(m_fd);
    if (keepTargetMode && ::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
        // Only an administrator may give a file away; a group the user belongs to may be kept.
        if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) (void)::fchown(m_fd, uid_t(-1), st.st_gid);
        mode = st.st_mode & kPermissionBits;
    }
    ::fchmod(m_fd, mode);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) !=
        0) {
        m_error = errno;
        return false;
    }
    Placed();
    return true;
}

bool WorkFile::MoveToNewTarget()
{
    if (!SyncData()) return false;
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    int result =
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the exclusive rename: a hard link fails as well when the
        // name is taken, even by a dangling link.
        result = ::link(from.constData(), to.constData());
        if (result == 0) ::unlink(from.constData());
    }
    if (result != 0) {
        m_error = errno;
        return false;
    }
    Placed();
    return true;
}

void WorkFile::Remove()
{
    if (!m_path.isEmpty()) ::unlink(QFile::encodeName(m_path).constData());
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool ReplaceFileWith(const QString& path, const QByteArray& bytes, int* error)
{
    WorkFile work;
    const bool written = work.Create(path) &&
                         WriteAll(work.Descriptor(), bytes.constData(), bytes.size()) == 0 &&
                         work.ReplaceTarget(false);
    if (error) *error = written ? 0 : work.Error() ? work.Error() : errno;
    return written;
}

int OpenOwnFile(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (!riff::IsRegularDescriptor(fd)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsForeignEntryError(int error)
{
    return error == ELOOP || error == EINVAL || error == ENXIO || error == EISDIR;
}

bool IsWorkFileName(const QString& fileName, qint64* pid)
{
    const QRegularExpressionMatch match = WorkNamePattern().match(fileName);
    if (!match.hasMatch()) return false;
    if (pid) *pid = match.captured(1).toLongLong();
    return true;
}

QString WorkFileTargetOf(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!IsWorkFileName(name)) return path;
    return info.path() + QLatin1Char('/') + name.mid(1, name.lastIndexOf(kWorkMark) - 1);
}

QStringList RemoveLeftoverWorkFiles()
{
    QStringList removed;
    // No journal (a fresh profile): no folder to tidy, and nothing to write or wait for at
    // start; the first work file makes it.
    if (!QFileInfo::exists(WorkFolderJournal())) return removed;
    const FdCloser journal{OpenJournal()};
    if (journal.fd < 0) return removed;
    QByteArray kept;
    bool dropped = false;
    for (const QByteArray& entry : ReadJournal(journal.fd)) {
        const QString folder = QFile::decodeName(entry);
        if (QFileInfo(folder).isDir() && TidyFolder(folder, removed)) {
            kept += entry + '\0';
            continue;
        }
        // A folder dropped from the journal is entered again by its next work file.
        JournalledFolders().remove(JournalKey(folder));
        dropped = true;
    }
    if (dropped && ::ftruncate(journal.fd, 0) == 0 && ::lseek(journal.fd, 0, SEEK_SET) == 0 &&
        WriteAll(journal.fd, kept.constData(), kept.size()) == 0)
        ::fsync(journal.fd);
    return removed;
}

QString WorkFolderJournal()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(kProfileOrganisation) + QLatin1Char('/') +
           QLatin1String(kProfileApplication) + QStringLiteral("/WorkFolders.txt");
}

bool IsWritableFile(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(native.constData(), W_OK) == 0;
}

QString ResolvedFilePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
