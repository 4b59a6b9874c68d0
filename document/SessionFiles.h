// document/SessionFiles.h — session files read from disk without a document (each read as
// CCutList::ReadSessionFile does, touching nothing it names). A session file lives beside its
// recording and is named by CWaveUtils::SessionFileNameFor. GUI thread.
#pragma once
#include <QString>
#include <QStringList>

// At start, with the work files a killed process left (RemoveLeftoverWorkFiles): in their
// folders, a recording whose session reads its "_sesTmp" backup while nothing has the
// recording's name (a render onto it was cut short) gets that name back as a second name
// of the backup; when that cannot be done the user is told where the recording is.
// Returns the names given back.
QStringList PutBackSetAsideRecordings(const QStringList& leftovers);
// The files the history of the session file at `sessionPath` names (the recording or its
// backup, the edits' waves); empty when it is missing or does not read as a session.
QStringList FilesOfSessionFile(const QString& sessionPath);
// The "_sesTmp" backup of the session file at `sessionPath` when the recording was saved
// over from that session (its name holds a regular file other than the backup: the render
// took its place whole) and the backup, beside it, is now kept only for the session, so
// that its edits can be undone; empty otherwise. `recording` receives the recording's path.
QString BackupSavedOver(const QString& sessionPath, QString& recording);
