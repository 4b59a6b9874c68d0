// shell/TempFileCleaner.h — the temp waves ("ovtmp*.wav") and peak files ("ovtmp*.pkf") the
// program leaves in its temp folder; the name as the program writes it (lower case), the
// extension in any case. Folders, other names and other extensions (an edit session's ".ses")
// are never touched.
//
// Delete All Temp Files removes them all but every file in use (an open document's source or
// destination, the clipboard's wave, an undo step's file, and their peak files), compared by
// canonical path, and every temp wave a running program holds (engine/TempFileHolds.h), this
// one's own record included, with its peak file; the files that may hold audio saved nowhere else
// (a take, a destination, a session's audio) are listed to the user first, who may keep them.
//
// The start-up clean-up removes only what it can prove is garbage, by what the records of
// programs that ended say each file is: an undo or clipboard copy goes; a session's audio goes
// when the session, read now, no longer names it; a take or a destination is offered for
// recovery. A temp wave of unknown kind (an earlier version's: its record says no kind, or no
// record names it) is offered when it holds audio (a header the wave reader opens, and a whole
// frame), and kept otherwise; Delete All Temp Files lists such a wave first as well. A file a
// running program holds, one a journalled session names, one that is not this account's, and
// one whose session cannot be read now, stays. Records judge only the temp waves directly in
// their own folder (TempFileHolds.h), with their peak files beside them. A file that cannot be
// deleted stays without a message.
#pragma once
#include "engine/TempFileHolds.h"

#include <QList>
#include <QString>
#include <QStringList>

// The files Delete All Temp Files would remove: those whose record calls them a take, a
// destination or a session's audio (with their peak files), and the rest.
struct TempFilesToDelete {
    QStringList userAudio;
    QStringList other;
};
TempFilesToDelete FindTempFilesToDelete(const QString& tempFolder, const QStringList& filesInUse);

// The user audio among the files, one line each: its name, what it is and its size.
QString DescribeUserAudio(const QStringList& files, const QString& tempFolder);

// Deletes the files; returns those deleted.
QStringList DeleteFiles(const QStringList& files);

// Every file FindTempFilesToDelete finds, without asking; returns the paths deleted.
QStringList DeleteTempFiles(const QString& tempFolder, const QStringList& filesInUse);

// A take or a destination a program that ended left, which nothing will reopen.
struct RecoverableTempFile {
    QString path;
    TempFileUse use;
};

struct LeftoverCleanUp {
    QStringList deleted;
    QList<RecoverableTempFile> offered;  // stays in its record until the user decides
};

// At start: settles the records of the programs that ended, as the rule above says.
LeftoverCleanUp DeleteLeftoverTempFiles(const QString& tempFolder);

// The text naming what a recorded temp file is ("Recording", ...), from the string table.
QString TempFileKindText(TempFileKind kind);
