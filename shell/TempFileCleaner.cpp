// shell/TempFileCleaner.cpp
#include "TempFileCleaner.h"

#include "document/KeptSessions.h"
#include "engine/TempFileHolds.h"
#include "engine/WaveUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The extension after the last dot; empty when there is none or the only dot comes first.
QString TempExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QSet<QString> InUseSet(const QStringList& filesInUse)
{
    QSet<QString> inUse;
    for (const QString& path : filesInUse) {
        if (path.isEmpty()) continue;
        inUse.insert(Canonical(path));
        inUse.insert(Canonical(CWaveUtils::PeakFileNameOf(path)));
    }
    return inUse;
}

}  // namespace

QStringList DeleteTempFiles(const QString& tempFolder, const QStringList& filesInUse)
{
    QStringList deleted;
    if (tempFolder.isEmpty()) return deleted;
    const QSet<QString> inUse = InUseSet(filesInUse + TempFilesHeldElsewhere(tempFolder));
    const QDir folder(tempFolder);
    const QFileInfoList entries = folder.entryInfoList(
        {QStringLiteral("ovtmp*")},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile()) continue;
        const QString ext = TempExtension(entry.fileName());
        if (ext.compare(u"wav", Qt::CaseInsensitive) != 0 &&
            ext.compare(u"pkf", Qt::CaseInsensitive) != 0)
            continue;
        if (inUse.contains(Canonical(entry.filePath()))) continue;
        if (QFile::remove(entry.filePath())) deleted << entry.filePath();
    }
    return deleted;
}

QStringList DeleteLeftoverTempFiles(const QString& tempFolder)
{
    return DeleteTempFiles(tempFolder, FilesOfJournalledSessions());
}
