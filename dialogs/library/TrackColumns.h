// dialogs/library/TrackColumns.h — the track list's ten columns: titles (five of them renamed by
// "TuneDB" settings), widths, the text of a record in each column, and the column layout kept
// in the settings section "OVPlaylistColumns" ("Column Count" int; "Column Order", "Column
// Width" and "Column Visible" one little-endian 32-bit value per column, in column order).
#pragma once
#include "library/TuneRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CHeaderCtrlEx;
struct StringKey;

namespace TrackColumns {

inline constexpr int kCount = 10;
inline constexpr const char* kLayoutSection = "OVPlaylistColumns";

struct Column {
    int titleId;             // string id of the default title
    const StringKey* title;  // the setting that renames it; null: not renamable
    int width;               // pixels
};
const Column& At(int column);

// The title of a column: its setting when set, else the default text.
QString Title(int column);
// The text of a record in a column ("unknown" for a column outside 0..9).
QString RowText(const TUNERECORD& record, int column);

// Little-endian 32-bit values and back; false when the bytes are not exactly count values.
QByteArray PackInt32(const std::vector<int>& values);
bool UnpackInt32(const QByteArray& bytes, int count, std::vector<int>& values);
// A permutation of 0..count-1.
bool IsPermutation(const std::vector<int>& order, int count);

// Writes the header's layout into the section; restores it, each step only when the one before
// succeeded (count, order, widths, visible flags). The restore returns the steps applied (0..4).
void SaveLayout(const CHeaderCtrlEx& header, const QString& section);
int LoadLayout(CHeaderCtrlEx& header, const QString& section);

}  // namespace TrackColumns
