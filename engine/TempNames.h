// engine/TempNames.h — names for new files that do not exist yet: numbered variants of a
// path, temp wave files in the program's temp folder (TempFolder()), session backups.
// A name counts as taken when anything exists under it (file, folder, even a dangling link).
// When no free name is left the functions return an empty string, so that no caller
// overwrites an existing file.
#pragma once
#include "TempFileHolds.h"

#include <QString>

// Highest number tried by the numbered searches.
inline constexpr int kMaxNameNumber = 9999;

// A numbered path in the path's folder: the stem less its trailing digits (its own number;
// the first character never counts), then a number, then the path's extension. The number
// starts at the larger of the stem's own number and lowestNumber (1 when that is 0 or less)
// and rises while the name is taken, up to kMaxNameNumber. "take.wav" -> "take1.wav",
// "take7.wav" -> "take7.wav" or "take8.wav" ..., "123.wav" -> stem "1", number 23.
// The stem is cut to 250 characters. Empty when every name up to kMaxNameNumber is taken.
QString MakeUniqueFileName(const QString& path, int lowestNumber);

// A free path "<temp folder>/ovtmp<n>.wav". The temp folder is TempFolderForFiles(): checked
// at each call, created when missing. A name another program's record names (TempFileHolds.h)
// is not free, though its file may not exist yet; the name handed out is held for this program
// with `use`, what the file will be (a caller that does not say leaves a file that no clean-up
// removes). The first candidate follows
// the last number this process handed out, so two calls in a row give two names even before
// the first file is written; when it is taken, the numbers 1, 2, ... are tried. When that
// search goes past 9900, message 1511 is shown; when every number is taken it returns empty.
QString MakeTempWaveName(const TempFileUse& use = {});

// True when the path names a temp wave as MakeTempWaveName hands them out: "ovtmp<n>.wav" in
// the temp folder (the extension in any letter case).
bool IsTempWaveName(const QString& path);

// The path itself when nothing exists under it (not even a dangling link), else
// MakeUniqueFileName(path, 1). Empty when no free name is left.
QString FreeFileName(const QString& path);

// The name becomes the same file name (a path's folders are dropped) in the temp folder
// (TempFolderForFiles(): checked, and created when missing):
// where a file goes whose own folder takes no new file.
void MoveIntoTempFolder(QString& fileName);

// The name with "_sesTmp" appended (unless it already holds it), made unique with
// MakeUniqueFileName(.., 1). Empty when no free name is left.
QString MakeSessionTempName(const QString& name);
