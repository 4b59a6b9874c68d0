// document/KeptSessions.h — which files the fast-edit sessions kept on disk still read. A
// session file lives beside its recording and outlives the program (a document closed keeping
// its session, a program that was killed); the waves of its edits lie in the temp folder. Each
// session written is entered in a journal ("Sessions.txt" beside the work-folder journal in the
// user's data folder), so that the clean-up at start, which removes the temp waves no running
// program holds, keeps those a session still reads. GUI thread.
#pragma once
#include <QString>
#include <QStringList>

// Enters a session file in the journal (once per process and path; a failure only loses the
// protection of its files at a later start).
void JournalSession(const QString& sessionPath);

// The files the journalled sessions name now (each session file read as it stands); sessions
// that are gone or no longer read as sessions leave the journal.
QStringList FilesOfJournalledSessions();

// Tells the user, once for each, of the "_sesTmp" backups that journalled sessions keep beside
// a recording that was saved over from them (BackupSavedOver, SessionFiles.h): a program killed
// after the save, or a session kept on closing, leaves the recording's earlier state there,
// which nothing else would mention. Nothing is deleted: the backup may be the only copy of that
// audio. Returns the backups told.
QStringList TellBackupsOfSavedRecordings();

// The journal's path.
QString SessionJournalPath();
