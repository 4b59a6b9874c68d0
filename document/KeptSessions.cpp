// document/KeptSessions.cpp — the journal of session files (see the header): native paths, each
// ended by a NUL byte (a path may hold a newline), rewritten whole through a work file.
#include "KeptSessions.h"

#include "SessionFiles.h"

#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr qint64 kMaxJournalBytes = qint64(4) << 20;  // thousands of sessions

QList<QByteArray> ReadJournal(const QString& path = SessionJournalPath())
{
    QFile file;
    if (!riff::OpenRegularFile(file, path, kMaxJournalBytes)) return {};
    QList<QByteArray> sessions;
    for (const QByteArray& entry : riff::ReadAtMost(file, kMaxJournalBytes).split('\0'))
        if (!entry.isEmpty() && !sessions.contains(entry)) sessions << entry;
    return sessions;
}

void WriteJournal(const QList<QByteArray>& sessions, const QString& path = SessionJournalPath())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QByteArray& entry : sessions) bytes += entry + '\0';
    ReplaceFileWith(path, bytes);
}

// The backups already told of, so that a session kept on purpose is told once, not at every
// start.
QString ToldBackupsPath()
{
    return QFileInfo(WorkFolderJournal()).absolutePath() + QStringLiteral("/ToldBackups.txt");
}

QString MegabytesText(const QString& path)
{
    return QString::number(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 'f', 1);
}

}  // namespace

QString SessionJournalPath()
{
    return QFileInfo(WorkFolderJournal()).absolutePath() + QStringLiteral("/Sessions.txt");
}

void JournalSession(const QString& sessionPath)
{
    static QSet<QString> entered;  // keyed with the journal, which follows the data folder
    const QString key = SessionJournalPath() + QLatin1Char('\0') + sessionPath;
    if (sessionPath.isEmpty() || entered.contains(key)) return;
    QList<QByteArray> sessions = ReadJournal();
    const QByteArray entry = QFile::encodeName(sessionPath);
    if (!sessions.contains(entry)) {
        sessions << entry;
        WriteJournal(sessions);
    }
    entered.insert(key);
}

QStringList FilesOfJournalledSessions()
{
    const QList<QByteArray> sessions = ReadJournal();
    QList<QByteArray> kept;
    QStringList files;
    for (const QByteArray& entry : sessions) {
        const QStringList named = FilesOfSessionFile(QFile::decodeName(entry));
        if (named.isEmpty()) continue;
        kept << entry;
        files << named;
    }
    if (kept.size() != sessions.size()) WriteJournal(kept);
    return files;
}

QStringList TellBackupsOfSavedRecordings()
{
    const QList<QByteArray> told = ReadJournal(ToldBackupsPath());
    QList<QByteArray> stillThere;
    QStringList toldNow;
    for (const QByteArray& entry : ReadJournal()) {
        QString recording;
        const QString session = QFile::decodeName(entry);
        const QString backup = BackupSavedOver(session, recording);
        if (backup.isEmpty()) continue;
        const QByteArray key = QFile::encodeName(backup);
        stillThere << key;
        if (told.contains(key)) continue;
        ShowMessage(LoadStringId(kStringBackupOfSavedRecording)
                        .arg(backup, recording, MegabytesText(backup), session),
                    Msg::Ok | Msg::IconInformation);
        toldNow << backup;
    }
    // Only backups still there are remembered: one made anew under that name is told again.
    if (stillThere != told) WriteJournal(stillThere, ToldBackupsPath());
    return toldNow;
}
