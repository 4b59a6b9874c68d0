// platform/profile/Profile.cpp — QSettings INI file with case-insensitive section and value names.
#include "Profile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <utility>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QMutex g_profileMutex;
QString g_profileFolder;  // empty: the user's config folder
ProfileSaveFailureHandler g_saveFailureHandler;
bool g_saveFailing = false;  // the last save failed (and was told)

// Why the settings file just saved may not hold what was saved: QSettings reports no error when
// the system took only part of the file (a full disk, the file-size limit), so those are asked
// of the system after every save. An errno value; 0 when the save went through.
int SaveFailure(bool reportedSaved)
{
    const QFileInfo file(ProfileFilePath());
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
bool NoteSave(bool reportedSaved)
{
    const int failure = SaveFailure(reportedSaved);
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
    QSettings settings = OpenSettings();
    const int depth = EnterSection(settings, section);
    settings.setValue(MatchName(settings.childKeys(), entry), value);
    LeaveSection(settings, depth);
    settings.sync();
    return NoteSave(settings.status() == QSettings::NoError);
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
    QSettings settings = OpenSettings();
    const int depth = EnterSection(settings, section);
    const QString key = MatchName(settings.childKeys(), entry);
    const bool existed = settings.contains(key);
    settings.remove(key);
    LeaveSection(settings, depth);
    settings.sync();
    return existed;
}

bool DeleteProfileSection(const QString& section)
{
    QMutexLocker lock(&g_profileMutex);
    QSettings settings = OpenSettings();
    QString path = section;
    path.replace('\\', '/');
    QStringList levels = path.split('/', Qt::SkipEmptyParts);
    if (levels.isEmpty()) return false;
    const QString last = levels.takeLast();
    const int depth = EnterSection(settings, levels.join('/'));
    const QString group = MatchName(settings.childGroups(), last);
    const bool existed = settings.childGroups().contains(group);
    if (existed) settings.remove(group);
    LeaveSection(settings, depth);
    settings.sync();
    return existed;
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
