// document/ChopOutputNames.h — the names of the pieces a recording is chopped into at its
// markers. Every name is one file-name component inside the chosen folder: a marker label (or
// the first piece's typed name) loses what could lead out of the folder or hide the file, and
// one that leaves nothing usable falls back to the numbered name of that piece.
#pragma once
#include <QString>

namespace ChopNames {

enum Suffix { kNumbered = 0, kLettered = 1, kLabelled = 2, kPlainNumber = 3 };

// 'a' .. 'z' for 0 .. 25, then "aa", "ab", ... (every index its own letters).
QString LetterSuffix(int index);

// A label made into one safe file-name component: path separators, control characters and
// leading dots become '_', blanks at the ends go, and the UTF-8 length is held to what leaves
// room for ".wav". Empty when nothing usable is left.
QString SafeComponent(const QString& label);

// The file name (without the folder) of piece `index` (0 .. markerCount) for a suffix type;
// `label` is the label of marker index - 1 (or the first piece's name for index 0) and is
// only used for kLabelled. An unknown suffix type names pieces like kNumbered.
QString PieceFileName(int suffix, const QString& base, int index, int markerCount,
                      const QString& label);

}  // namespace ChopNames
