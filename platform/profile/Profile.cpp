// platform/profile/Profile.cpp — QSettings INI file with case-insensitive section and value names,
// each change saved through a whole copy that replaces the file (SaveChange).
#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QMutex g_profileMutex;
QString g_profileFolder;  // empty: the user's config folder
ProfileSaveFailureHandler g_saveFailureHandler;
bool g_saveFailing = false;  // the last save failed (and was told)

// Why a settings file QSettings just wrote may not hold what was written: QSettings reports no
// error when the system took only part of the file (a full disk, the file-size limit), so
// those are asked of the system after every save. An errno value; 0 when the save went through.
int SaveFailure(const QString& path, bool reportedSaved)
{
    const QFileInfo file(path);
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(file.size()) >= limit.rlim_cur)
        return EFBIG;
    struct statvfs fs {};
    if (::statvfs(folder.constData(), &fs) == 0 &&
        (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) == 0)
        return ENOSPC;
    if (reportedSaved) return 0;
    return ::access(folder.constData(), W_OK) != 0 ? errno : EIO;
}

// After a save: a failure is told once, with its cause, until a save goes through again.
// True when the save went through.
bool NoteSave(int failure)
{
    const bool tell = failure != 0 && !g_saveFailing && g_saveFailureHandler;
    g_saveFailing = failure != 0;
    if (tell) g_saveFailureHandler(ProfileFilePath(), failure);
    return failure == 0;
}

QString DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           kProfileOrganisation;
}

QSettings OpenSettings()
{
    return QSettings(ProfileFilePath(), QSettings::IniFormat);
}

// Every change is written by QSettings into a copy of the settings file, which replaces the
// file only when whole and on the disk: on a full disk QSettings puts a truncated file in the
// file's place and reports no error.

// The file to replace: the settings file, or the file it names when it is a symbolic link.
QString SaveTarget(const QString& file)
{
    const QFileInfo info(file);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : file;
}

// ".<name>.wavor-work-<pid>-<n>.ini" beside the target, new for each save: QSettings keeps
// what it read of a file by its name, and an earlier copy's keys must never reach this one.
QString WorkCopyName(const QString& target)
{
    static unsigned serial = 0;  // under g_profileMutex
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

// 0, or errno: all of `size` bytes written to fd.
int WriteAll(int fd, const char* data, ssize_t size)
{
    for (ssize_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size_t(size - done));
        if (put > 0)
            done += put;
        else if (put == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The settings as they stand copied into the new file `work`, with their permissions; nothing
// when there are none yet. 0, or the system's reason.
int StageCopy(const QString& target, const QString& work)
{
    const int in = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT ? 0 : errno;
    struct stat st {};
    int error = ::fstat(in, &st) == 0 ? 0 : errno;
    const QByteArray workName = QFile::encodeName(work);
    ::unlink(workName.constData());  // a killed process of this process id left it
    const int out =
        error ? -1
              : ::open(workName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       st.st_mode & 0777);
    if (error == 0 && out < 0) error = errno;
    if (error == 0 && ::fchmod(out, st.st_mode & 07777) != 0) error = errno;
    char buffer[16384];
    while (error == 0) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0)
            error = errno == EINTR ? 0 : errno;
        else
            error = WriteAll(out, buffer, got);
    }
    if (out >= 0 && ::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    return error;
}

// The copy on the disk, then under the target's name, then the folder's entry on the disk. A
// copy that would carry the old file's time and size is given a later time: QSettings rereads
// a file it has read only when one of them changed. 0, or the system's reason.
int PutInPlace(const QString& work, const QString& target)
{
    const QByteArray workName = QFile::encodeName(work);
    const int fd = ::open(workName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    struct stat now {};
    struct stat old {};
    if (error == 0 && ::fstat(fd, &now) == 0 &&
        ::stat(QFile::encodeName(target).constData(), &old) == 0 && now.st_size == old.st_size &&
        now.st_mtim.tv_sec * 1000 + now.st_mtim.tv_nsec / 1000000 <=
            old.st_mtim.tv_sec * 1000 + old.st_mtim.tv_nsec / 1000000) {
        timespec times[2] = {old.st_atim, old.st_mtim};
        times[1].tv_sec += 1;
        ::futimens(fd, times);
    }
    ::close(fd);
    if (error == 0 && ::rename(workName.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error == 0) {
        const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return error;
}

// Applies `change` to the settings and saves them through a copy (above). 0, or the system's
// reason why they were not saved (the file as it was). With g_profileMutex held.
int SaveChange(const std::function<void(QSettings&)>& change)
{
    const QString target = SaveTarget(ProfileFilePath());
    static bool leftoversRemoved = false;
    if (!std::exchange(leftoversRemoved, true)) RemoveDeadCopies(target);
    const QString work = WorkCopyName(target);
    int error = StageCopy(target, work);
    if (error == 0) {
        QSettings settings(work, QSettings::IniFormat);
        change(settings);
        settings.sync();
        error = SaveFailure(work, settings.status() == QSettings::NoError);
    }
    if (error == 0 && !QFileInfo::exists(work)) return 0;  // nothing to write yet
    if (error == 0) error = PutInPlace(work, target);
    if (error != 0) QFile::remove(work);
    return error;
}

// Finds a name among stored ones ignoring case; the stored spelling, or the name itself.
QString MatchName(const QStringList& stored, const QString& name)
{
    for (const QString& s : stored)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return s;
    return name;
}

// Enters the group path of a section, matching each level ignoring case. Returns the depth.
int EnterSection(QSettings& settings, const QString& section)
{
    QString path = section;
    path.replace('\\', '/');
    int depth = 0;
    for (const QString& level : path.split('/', Qt::SkipEmptyParts)) {
        settings.beginGroup(MatchName(settings.childGroups(), level));
        ++depth;
    }
    return depth;
}

void LeaveSection(QSettings& settings, int depth)
{
    while (depth-- > 0) settings.endGroup();
}

// Reads one value; an invalid QVariant when missing.
QVariant ReadValue(const QString& section, const QString& entry)
{
    QMutexLocker lock(&g_profileMutex);
    QSettings settings = OpenSettings();
    const int depth = EnterSection(settings, section);
    const QVariant value = settings.value(MatchName(settings.childKeys(), entry));
    LeaveSection(settings, depth);
    return value;
}

bool WriteValue(const QString& section, const QString& entry, const QVariant& value)
{
    QMutexLocker lock(&g_profileMutex);
    return NoteSave(SaveChange([&](QSettings& settings) {
        const int depth = EnterSection(settings, section);
        settings.setValue(MatchName(settings.childKeys(), entry), value);
        LeaveSection(settings, depth);
    }));
}

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    return value.isValid() ? value.toString() : defaultValue;
}

QByteArray GetProfileBinary(const QString& section, const QString& entry,
                            const QByteArray& defaultValue)
{
    const QVariant value = ReadValue(section, entry);
    return value.isValid() ? value.toByteArray() : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return WriteValue(section, entry, QString::number(value));
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return WriteValue(section, entry, value);
}

bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return WriteValue(section, entry, value);
}

bool DeleteProfileValue(const QString& section, const QString& entry)
{
    QMutexLocker lock(&g_profileMutex);
    bool existed = false;
    NoteSave(SaveChange([&](QSettings& settings) {
        const int depth = EnterSection(settings, section);
        const QString key = MatchName(settings.childKeys(), entry);
        existed = settings.contains(key);
        settings.remove(key);
        LeaveSection(settings, depth);
    }));
    return existed;
}

bool DeleteProfileSection(const QString& section)
{
    QString path = section;
    path.replace('\\', '/');
    QStringList levels = path.split('/', Qt::SkipEmptyParts);
    if (levels.isEmpty()) return false;
    const QString last = levels.takeLast();
    QMutexLocker lock(&g_profileMutex);
    bool existed = false;
    {
        QSettings settings = OpenSettings();  // nothing to write when the section is missing
        const int depth = EnterSection(settings, levels.join('/'));
        existed = settings.childGroups().contains(MatchName(settings.childGroups(), last));
        LeaveSection(settings, depth);
    }
    if (!existed) return false;
    NoteSave(SaveChange([&](QSettings& settings) {
        const int depth = EnterSection(settings, levels.join('/'));
        settings.remove(MatchName(settings.childGroups(), last));
        LeaveSection(settings, depth);
    }));
    return true;
}

QStringList GetProfileEntries(const QString& section)
{
    QMutexLocker lock(&g_profileMutex);
    QSettings settings = OpenSettings();
    const int depth = EnterSection(settings, section);
    const QStringList keys = settings.childKeys();
    LeaveSection(settings, depth);
    return keys;
}

QString ProfileFilePath()
{
    const QString folder = g_profileFolder.isEmpty() ? DefaultFolder() : g_profileFolder;
    return folder + '/' + kProfileApplication + ".ini";
}

void SetProfileFolder(const QString& folder)
{
    QMutexLocker lock(&g_profileMutex);
    g_profileFolder = folder;
}

ProfileSaveFailureHandler SetProfileSaveFailureHandler(ProfileSaveFailureHandler handler)
{
    QMutexLocker lock(&g_profileMutex);
    g_saveFailing = false;
    return std::exchange(g_saveFailureHandler, std::move(handler));
}
