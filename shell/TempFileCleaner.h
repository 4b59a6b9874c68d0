// shell/TempFileCleaner.h — "Delete All Temp Files": the temp waves ("ovtmp*.wav") and peak
// files ("ovtmp*.pkf") the program left in its temp folder; the name as the program writes it
// (lower case), the extension in any case. Folders, other names and other extensions (an edit
// session's ".ses") stay; so does every file in use (an open document's source or destination,
// the clipboard's wave, an undo step's file, and their peak files), compared by canonical path,
// and every temp wave another running program holds (engine/TempFileHolds.h) with its peak file.
// A file that cannot be deleted stays without a message.
#pragma once
#include <QString>
#include <QStringList>

// Deletes what the rule above allows; returns the paths deleted.
QStringList DeleteTempFiles(const QString& tempFolder, const QStringList& filesInUse);

// At start: DeleteTempFiles keeping the files the kept editing sessions read
// (document/KeptSessions.h), so that what killed programs left (undo copies, renders, takes
// cut short) goes while every file a running program holds stays.
QStringList DeleteLeftoverTempFiles(const QString& tempFolder);
