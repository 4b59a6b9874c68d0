// document/KeptSessions.h — which files the fast-edit sessions kept on disk still read. A
// session file lives beside its recording and outlives the program (a document closed keeping
// its session, a program that was killed); the waves of its edits lie in the temp folder. Each
// session is entered in a journal ("Sessions.txt" beside the work-folder journal in the user's
// data folder) before its file is written, and its temp waves are recorded as its audio
// (engine/TempFileHolds.h), so that the clean-up at start keeps what a session still reads.
// GUI thread.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Before a session file is written: records the temp waves among `files` (those its history
// names) as the session's audio, and enters the session file in the journal (once per process
// and path). A journal that cannot be read or written is left as it was, the user is told once
// per process, and the entry is tried again at the next call. False when it is not entered.
bool JournalSession(const QString& sessionPath, const QStringList& files);

// The files the journalled sessions name now (each session file read as it stands). A session
// leaves the journal only when it is provably gone: its file is missing while its folder is
// there. One that cannot be read now (its disk not mounted, its folder renamed for a moment, a
// file that does not read as a session) stays, and names nothing this time.
QStringList FilesOfJournalledSessions();

// Tells the user, once for each, of the "_sesTmp" backups that journalled sessions keep beside
// a recording that was saved over from them (BackupSavedOver, SessionFiles.h): a program killed
// after the save, or a session kept on closing, leaves the recording's earlier state there,
// which nothing else would mention. Nothing is deleted: the backup may be the only copy of that
// audio. Returns the backups told.
QStringList TellBackupsOfSavedRecordings();

// The journal's path.
QString SessionJournalPath();

// The entries of a journal's text (each native path ended by a NUL byte): in the order of their
// first appearance, each once, empty ones left out.
QList<QByteArray> ParseSessionJournal(const QByteArray& text);
// The journal's text of the entries.
QByteArray SessionJournalText(const QList<QByteArray>& entries);
