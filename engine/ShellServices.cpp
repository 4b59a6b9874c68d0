// engine/ShellServices.cpp — the shell's program-wide values as the engine sees them.
#include "ShellServices.h"

#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

QString g_strTempPath = DefaultTempFolder();
bool g_bLeftOnly = false;
bool g_bRightOnly = false;
int g_nChannelMode = 0;
bool g_bSelectiveFiltering = false;
int g_bLoopPreview = 1;
int g_bSyncHScroll = 1;

QString DefaultTempFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + '/' +
           kProfileOrganisation + '/' + kProfileApplication + QStringLiteral("/Temp");
}

bool MakeDefaultTempFolder()
{
    const QString folder = DefaultTempFolder();
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TempFolderSetting()
{
    // The folder every user once shared under the system temp folder is no longer ours.
    const QString formerShared = QDir::tempPath() + QStringLiteral("/Tarsel75");
    const QString stored = settings::kTempPath.ReadOr(DefaultTempFolder());
    return QDir::cleanPath(stored) == formerShared ? DefaultTempFolder() : stored;
}

QString TempFolderInUse(const QString& chosen)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(chosen).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return chosen;
    const uid_t me = ::geteuid();
    if (folder.st_uid == me && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return chosen;
    const QString own = QDir::cleanPath(chosen) + QStringLiteral("/wavor-") + QString::number(me);
    const QByteArray native = QFile::encodeName(own);
    (void)::mkdir(native.constData(), 0700);  // made now or already there: checked below
    struct stat mine {};
    if (::lstat(native.constData(), &mine) == 0 && S_ISDIR(mine.st_mode) && mine.st_uid == me &&
        (mine.st_mode & 077) == 0)
        return own;
    MakeDefaultTempFolder();
    return DefaultTempFolder();
}

QString GetPresetFolder()
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             '/' + kProfileOrganisation + '/' + kProfileApplication + "/Presets";
    return settings::kPresetPath.ReadOr(fallback);
}
