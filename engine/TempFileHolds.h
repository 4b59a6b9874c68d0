// engine/TempFileHolds.h — which temp waves each running program holds, so that Delete All
// Temp Files of one program never deletes what another still uses. Every temp wave name a
// program hands out is added to a record of its own in that temp folder (".ovheld-<pid>", one
// absolute path a line). The program keeps the record open with an exclusive flock() for as
// long as it runs; the lock ends with the process, however it ends. A record whose lock nobody
// holds was left by a program that ended: its files are free, and the record is removed.
// Thread-safe.
#pragma once
#include <QString>
#include <QStringList>

// Adds the path (an absolute path of a file in its folder) to this process's record of that
// folder, creating and locking the record on first use. False when the record cannot be written.
bool HoldTempFile(const QString& path);

// The paths recorded in the folder by running programs other than this process; removes the
// records of programs that ended.
QStringList TempFilesHeldElsewhere(const QString& folder);
