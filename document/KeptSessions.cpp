// document/KeptSessions.cpp — the journal of session files (see the header): native paths, each
// ended by a NUL byte (a path may hold a newline), rewritten whole through a work file.
#include "KeptSessions.h"

#include "SessionFiles.h"

#include "engine/TempFileHolds.h"
#include "engine/TempNames.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr qint64 kMaxJournalBytes = qint64(4) << 20;  // thousands of sessions

// The journal's entries; a missing journal has none. False (and nothing read) when the journal
// is there but cannot be read: it must then not be written over.
bool ReadJournal(QList<QByteArray>& sessions, const QString& path = SessionJournalPath())
{
    sessions.clear();
    QFile file;
    riff::OpenRefusal refusal = riff::OpenRefusal::Opened;
    if (!riff::OpenRegularFile(file, path, kMaxJournalBytes, &refusal))
        return refusal == riff::OpenRefusal::Missing;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    sessions = ParseSessionJournal(text);
    return true;
}

bool WriteJournal(const QList<QByteArray>& sessions, const QString& path = SessionJournalPath(),
                  int* error = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ReplaceFileWith(path, SessionJournalText(sessions), error);
}

// Adds the entry to the journal unless it is there; false (*error the cause) when the journal
// cannot be read or written.
bool EnterInJournal(const QByteArray& entry, int* error)
{
    QList<QByteArray> sessions;
    if (!ReadJournal(sessions)) {
        *error = errno ? errno : EIO;
        return false;
    }
    if (sessions.contains(entry)) return true;
    sessions << entry;
    return WriteJournal(sessions, SessionJournalPath(), error);
}

// A session file that is missing while the folder it lies in is there: gone for good, as far
// as a start can tell (a folder out of reach, or a file that cannot be looked at, is not).
bool SessionIsGone(const QString& sessionPath)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(sessionPath).constData(), &st) == 0 || errno != ENOENT)
        return false;
    const QFileInfo folder(QFileInfo(sessionPath).absolutePath());
    return folder.isDir() && folder.isReadable();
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

QList<QByteArray> ParseSessionJournal(const QByteArray& text)
{
    QList<QByteArray> entries;
    QSet<QByteArray> seen;  // a journal of many thousand sessions reads in linear time
    for (const QByteArray& entry : text.split('\0'))
        if (!entry.isEmpty() && !seen.contains(entry)) {
            seen.insert(entry);
            entries << entry;
        }
    return entries;
}

QByteArray SessionJournalText(const QList<QByteArray>& entries)
{
    QByteArray bytes;
    for (const QByteArray& entry : entries) bytes += entry + '\0';
    return bytes;
}

QString SessionJournalPath()
{
    return QFileInfo(WorkFolderJournal()).absolutePath() + QStringLiteral("/Sessions.txt");
}

bool JournalSession(const QString& sessionPath, const QStringList& files)
{
    if (sessionPath.isEmpty()) return false;
    for (const QString& file : files)
        if (IsTempWaveName(file)) HoldTempFile(file, {TempFileKind::SessionAudio, sessionPath});
    static QSet<QString> entered;  // keyed with the journal, which follows the data folder
    static bool told = false;      // a journal that cannot be written is told once
    const QString key = SessionJournalPath() + QLatin1Char('\0') + sessionPath;
    if (entered.contains(key)) return true;
    int error = 0;
    if (!EnterInJournal(QFile::encodeName(sessionPath), &error)) {
        if (!std::exchange(told, true))
            ShowMessage(LoadStringId(kStringSessionJournalNotWritten)
                            .arg(SessionJournalPath(), QString::fromLocal8Bit(std::strerror(error)),
                                 sessionPath),
                        Msg::Ok | Msg::IconWarning);
        return false;
    }
    entered.insert(key);
    return true;
}

QStringList FilesOfJournalledSessions()
{
    QList<QByteArray> sessions;
    if (!ReadJournal(sessions)) return {};
    QList<QByteArray> kept;
    QStringList files;
    for (const QByteArray& entry : sessions) {
        const QString session = QFile::decodeName(entry);
        if (SessionIsGone(session)) continue;
        kept << entry;
        files << FilesOfSessionFile(session);
    }
    if (kept.size() != sessions.size()) WriteJournal(kept);
    return files;
}

QStringList TellBackupsOfSavedRecordings()
{
    QList<QByteArray> told, sessions;
    if (!ReadJournal(told, ToldBackupsPath()) || !ReadJournal(sessions)) return {};
    const QSet<QByteArray> toldBefore(told.cbegin(), told.cend());
    QList<QByteArray> stillThere;
    QStringList toldNow;
    for (const QByteArray& entry : sessions) {
        QString recording;
        const QString session = QFile::decodeName(entry);
        const QString backup = BackupSavedOver(session, recording);
        if (backup.isEmpty()) continue;
        const QByteArray key = QFile::encodeName(backup);
        stillThere << key;
        if (toldBefore.contains(key)) continue;
        ShowMessage(LoadStringId(kStringBackupOfSavedRecording)
                        .arg(backup, recording, MegabytesText(backup), session),
                    Msg::Ok | Msg::IconInformation);
        toldNow << backup;
    }
    // Only backups still there are remembered: one made anew under that name is told again.
    if (stillThere != told) WriteJournal(stillThere, ToldBackupsPath());
    return toldNow;
}
