// dialogs/batch/BatchTempFiles.h — where a batch result is written before it takes its name: a
// free hidden name beside the final one, renamed over it once the result is whole, so that a
// failure or a stop leaves whatever had that name (the source above all).
#pragma once
#include <QString>

// A free name ".<base>_<tag>.<extension>" beside path; empty when no free name is left.
QString BatchTempBeside(const QString& path, const QString& tag,
                        const QString& extension = QStringLiteral("wav"));
// Renames from over to (replacing it); false when that fails.
bool BatchRenameOver(const QString& from, const QString& to);
// A wave and its peak file together: the old peaks of `to` go, those of `from` (if any) follow.
bool BatchRenameWaveOver(const QString& from, const QString& to);
// Removes a wave and its peak file.
void BatchRemoveWave(const QString& path);
