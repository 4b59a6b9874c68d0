// engine/ShellServices.cpp — the shell's program-wide values as the engine sees them.
#include "ShellServices.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

bool g_bLeftOnly = false;
bool g_bRightOnly = false;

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

namespace {

// What stands under a temp folder's name, as far as writing temp files in it goes.
enum class FolderKind {
    Missing,    // nothing: made at its first use
    NotFolder,  // a file: no temp file can be made there, and the writers say so
    Private,    // a folder of this user's that nobody else may write in
    Shared,     // a folder everyone writes in that keeps what we make there ours: sticky (as
                // /tmp is: nobody else may rename or remove our entries) and owned by this
                // user or the administrator
    Foreign,    // a link someone else made, another user's folder, a folder others may change
};

FolderKind KindOfFolder(const QByteArray& native)
{
    const uid_t me = ::geteuid();
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return FolderKind::Missing;
    // A link counts only when this user made it (another user cannot replace it with their
    // own without owning the new one); then what it names is judged.
    if (S_ISLNK(st.st_mode) && (st.st_uid != me || ::stat(native.constData(), &st) != 0))
        return FolderKind::Foreign;
    if (!S_ISDIR(st.st_mode)) return FolderKind::NotFolder;
    if (st.st_uid == me && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return FolderKind::Private;
    if ((st.st_uid == me || st.st_uid == 0) && (st.st_mode & S_ISVTX) != 0)
        return FolderKind::Shared;
    return FolderKind::Foreign;
}

// Our own folder inside a shared one, made when missing; empty when the name is not ours.
QString OwnFolderInside(const QString& shared)
{
    const uid_t me = ::geteuid();
    const QString own = QDir::cleanPath(shared) + QStringLiteral("/wavor-") + QString::number(me);
    const QByteArray native = QFile::encodeName(own);
    (void)::mkdir(native.constData(), 0700);  // made now or already there: checked below
    struct stat mine {};
    if (::lstat(native.constData(), &mine) == 0 && S_ISDIR(mine.st_mode) && mine.st_uid == me &&
        (mine.st_mode & 077) == 0)
        return own;
    return {};
}

// A folder the user chose that is missing is made for this user alone: made by us, it is ours.
void MakeMissingFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    if (KindOfFolder(native) != FolderKind::Missing) return;
    QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).absolutePath());
    (void)::mkdir(native.constData(), 0700);  // one made by someone else meanwhile: judged later
}

// The folder in use for one value of the temp folder setting: derived from the setting, never
// stored, so that a new value of the setting is judged at its first use.
struct TempFolderJudged {
    std::mutex mutex;
    std::optional<QString> chosen;  // the setting's value judged
    QString inUse;
};

TempFolderJudged& Judged()
{
    static TempFolderJudged judged;
    return judged;
}

void RememberInUse(const QString& chosen, const QString& inUse)
{
    std::lock_guard lock(Judged().mutex);
    Judged().chosen = chosen;
    Judged().inUse = inUse;
}

}  // namespace

QString TempFolderInUse(const QString& chosen)
{
    switch (KindOfFolder(QFile::encodeName(chosen))) {
        case FolderKind::Missing:
        case FolderKind::NotFolder:
        case FolderKind::Private:
            return chosen;
        case FolderKind::Shared:
            if (const QString own = OwnFolderInside(chosen); !own.isEmpty()) return own;
            break;
        case FolderKind::Foreign:
            break;
    }
    MakeDefaultTempFolder();
    return DefaultTempFolder();
}

QString ChosenTempFolderInUse(const QString& chosen)
{
    const QString inUse = TempFolderInUse(chosen);
    const QString fallback = DefaultTempFolder();
    if (inUse == fallback && QDir::cleanPath(chosen) != fallback)
        ShowMessage(LoadStringId(kStringTempFolderNotUsed).arg(chosen, fallback),
                    Msg::Ok | Msg::IconWarning);
    return inUse;
}

QString TempFolder()
{
    const QString chosen = settings::kTempPath.Read();
    TempFolderJudged& judged = Judged();
    std::lock_guard lock(judged.mutex);
    if (judged.chosen != chosen) {
        judged.inUse = TempFolderInUse(chosen);
        judged.chosen = chosen;
    }
    return judged.inUse.isEmpty() ? DefaultTempFolder() : judged.inUse;
}

QString JudgeTempFolder()
{
    const QString chosen = settings::kTempPath.Read();
    const QString inUse = ChosenTempFolderInUse(chosen);
    RememberInUse(chosen, inUse);
    return inUse;
}

QString TempFolderForFiles()
{
    const QString setting = settings::kTempPath.Read();
    const QString chosen = TempFolder();
    if (chosen == DefaultTempFolder()) {
        MakeDefaultTempFolder();
        return chosen;
    }
    MakeMissingFolder(chosen);
    const QString inUse = ChosenTempFolderInUse(chosen);
    if (inUse != chosen) RememberInUse(setting, inUse);  // told once: the next use finds it
    return inUse;
}

QString StoredPresetFolder()
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             '/' + kProfileOrganisation + '/' + kProfileApplication + "/Presets";
    return AbsoluteCleanPath(settings::kPresetPath.ReadOr(fallback));
}

QString GetPresetFolder()
{
    return settings::kPresetPath.Read();
}
