// engine/ExternalProgram.h — starting another program (an encoder, the file manager, the
// desktop's mixer) with an argument vector, never through a shell: each argument reaches the
// program as it is, blanks and quotes included, with nothing quoted or split.
#pragma once
#include <QString>
#include <QStringList>

// Starts the program (a path, or a name looked up in PATH) in the current folder; it shares
// our standard input, output and error. With wait set, returns when the program has ended,
// however long that takes. Returns 0 when it started; 1 when it could not be started, after
// showing message 364 with the program for %1 and the information icon.
int RunExternalProgram(const QString& program, const QStringList& arguments, bool wait);
