// document/SessionFiles.cpp — session files read from disk without a document: which files
// they name, the backup a saved-over recording left, and the recordings a cut-short render set
// aside.
#include "SessionFiles.h"

#include "CutList.h"
#include "CutListPaths.h"

#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QStringList FilesOfSessionFile(const QString& sessionPath)
{
    CCutList session;
    if (!session.ReadSessionFile(sessionPath)) return {};
    QStringList files;
    for (const CQueEdit& e : session.History())
        if (!e.file.isEmpty()) files << e.file;
    return files;
}

QString BackupSavedOver(const QString& sessionPath, QString& recording)
{
    CCutList session;
    if (!session.ReadSessionFile(sessionPath)) return {};
    const QString original = session.GetOriginalPath();
    const QString backup = session.History().front().file;
    struct stat kept {
    }, named{};
    const bool both = ::lstat(QFile::encodeName(backup).constData(), &kept) == 0 &&
                      S_ISREG(kept.st_mode) && !original.isEmpty() &&
                      ::lstat(QFile::encodeName(original).constData(), &named) == 0 &&
                      S_ISREG(named.st_mode);
    if (!both || (kept.st_dev == named.st_dev && kept.st_ino == named.st_ino) ||
        !backup.contains(QLatin1String("_sesTmp")) ||
        !CutListSameFile(CWaveUtils::SessionFileNameFor(original), sessionPath) ||
        !CutListInFolder(backup, QFileInfo(sessionPath).absolutePath()))
        return {};
    recording = original;
    return backup;
}

QStringList PutBackSetAsideRecordings(const QStringList& leftovers)
{
    QSet<QString> folders;
    for (const QString& file : leftovers) folders.insert(QFileInfo(file).absolutePath());
    QStringList restored;
    for (const QString& folder : folders) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ses")}, QDir::Files)) {
            CCutList session;
            const QString path = folder + QLatin1Char('/') + name;
            if (!session.ReadSessionFile(path)) continue;
            const QString original = session.GetOriginalPath();
            const QString backup = session.History().front().file;
            struct stat st {};
            const bool nameFree = !original.isEmpty() &&
                                  ::lstat(QFile::encodeName(original).constData(), &st) != 0 &&
                                  errno == ENOENT;
            const bool backupThere =
                ::lstat(QFile::encodeName(backup).constData(), &st) == 0 && S_ISREG(st.st_mode);
            if (!nameFree || !backupThere || !backup.contains(QLatin1String("_sesTmp")) ||
                !CutListSameFile(CWaveUtils::SessionFileNameFor(original), path) ||
                !CutListInFolder(backup, folder))
                continue;
            if (::link(QFile::encodeName(backup).constData(),
                       QFile::encodeName(original).constData()) == 0) {
                restored << original;
                continue;
            }
            ShowMessage(LoadStringId(kStringOriginalRenamed).arg(backup),
                        Msg::Ok | Msg::IconWarning);
        }
    }
    return restored;
}
