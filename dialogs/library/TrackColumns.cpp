// dialogs/library/TrackColumns.cpp — the track list's column table, row texts and layout settings.
#include "TrackColumns.h"

#include "engine/SettingKeys.h"
#include "platform/controls/HeaderCtrlEx.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"

namespace TrackColumns {

namespace {

// clang-format off
const Column kColumns[kCount] = {
    {1952, &settings::kTitleCol,  200},
    {1953, &settings::kArtistCol, 150},
    {1954, &settings::kAlbumCol,  150},
    {1955, &settings::kGenreCol,  150},
    {1956, nullptr,               150},
    {1957, nullptr,               150},
    {1958, &settings::kTrackCol,  150},
    {1959, nullptr,               150},
    {1960, nullptr,               150},
    {1961, nullptr,               100},
};
// clang-format on

const QString kCountEntry = QStringLiteral("Column Count");
// These names are the keys under which layouts are stored; with a changed name LoadLayout would no
// longer find what was saved before.
const QString kOrderEntry = QStringLiteral("Column Order");
const QString kWidthEntry = QStringLiteral("Column Width");
const QString kVisibleEntry = QStringLiteral("Column Visible");

}  // namespace

// An index outside the table falls back to column 0 instead of reading past the array, so At(12)
// gives the first column's entry and Title(12) its title.
const Column& At(int column)
{
    return kColumns[column >= 0 && column < kCount ? column : 0];
}

QString Title(int column)
{
    const Column& c = At(column);
    const QString fallback = LoadStringId(c.titleId);
    return c.title ? c.title->ReadOr(fallback) : fallback;
}

// The case numbers are positions in kColumns, so reordering that table means changing these cases
// as well.
QString RowText(const TUNERECORD& r, int column)
{
    switch (column) {
        case 0:
            return TuneTextShown(r.Title);
        case 1:
            return TuneTextShown(r.Artist);
        case 2:
            return TuneTextShown(r.Album);
        case 3:
            return TuneTextShown(r.Genre);
        case 4:
            return r.FileName;
        case 5:
            return r.Path;
        case 6:
            return QString::number(r.TrackNum);
        case 7:
            // Whole minutes and two-digit seconds, with no hours: 125 gives 2:05 and 3725 gives
            // 62:05.
            return QString::asprintf("%lld:%02lld", qlonglong(r.Length / 60),
                                     qlonglong(r.Length % 60));
        case 8:
            return r.Type;
        case 9:
            return TuneDateText(r.Modified);
        default:
            return QStringLiteral("unknown");
    }
}

// Shifting an unsigned copy gives the same bytes on every machine and keeps negative values
// intact: 258 becomes 02 01 00 00 and -1 becomes four FF bytes.
QByteArray PackInt32(const std::vector<int>& values)
{
    QByteArray bytes;
    bytes.reserve(int(values.size() * 4));
    for (int v : values) {
        const uint32_t u = uint32_t(v);
        for (int shift = 0; shift < 32; shift += 8) bytes.append(char((u >> shift) & 0xFF));
    }
    return bytes;
}

bool UnpackInt32(const QByteArray& bytes, int count, std::vector<int>& values)
{
    // The size is checked before values is touched, so a failed call leaves the caller's vector
    // unchanged. The product is computed as qsizetype to avoid overflowing int.
    if (count < 0 || bytes.size() != qsizetype(count) * 4) return false;
    values.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        uint32_t u = 0;
        // The byte goes through uint8_t first because char may be signed; a byte of 0x80 or more
        // would otherwise be sign-extended and spoil the higher bits.
        for (int b = 0; b < 4; ++b) u |= uint32_t(uint8_t(bytes[i * 4 + b])) << (8 * b);
        values[size_t(i)] = int32_t(u);
    }
    return true;
}

// With exactly count entries, all in range and none repeated, no index can be missing. {2, 0, 1}
// passes for 3, while {0, 0, 2} fails at the second 0.
bool IsPermutation(const std::vector<int>& order, int count)
{
    if (int(order.size()) != count) return false;
    std::vector<bool> seen(size_t(count), false);
    for (int v : order) {
        if (v < 0 || v >= count || seen[size_t(v)]) return false;
        seen[size_t(v)] = true;
    }
    return true;
}

void SaveLayout(const CHeaderCtrlEx& header, const QString& section)
{
    // An empty section name means the layout is not kept; LoadLayout makes the same check.
    if (section.isEmpty()) return;
    const int count = header.count();
    std::vector<int> widths(size_t(count), 0);
    std::vector<int> visible(size_t(count), 0);
    header.GetColumnWidths(widths.data(), count);
    header.GetVisibleFlags(visible.data(), count);
    WriteProfileInt(section, kCountEntry, count);
    WriteProfileBinary(section, kOrderEntry, PackInt32(header.OrderArray()));
    WriteProfileBinary(section, kWidthEntry, PackInt32(widths));
    WriteProfileBinary(section, kVisibleEntry, PackInt32(visible));
}

int LoadLayout(CHeaderCtrlEx& header, const QString& section)
{
    if (section.isEmpty()) return 0;
    const int count = header.count();
    // A layout saved for another number of columns is ignored as a whole, and so is a section
    // without a count, which reads as 0.
    if (GetProfileInt(section, kCountEntry, 0) != count) return 0;
    std::vector<int> values;
    // The order is tested as a permutation too, so repeated or out-of-range indexes never reach
    // the header. Steps already applied are not undone: with bad widths the restored order stays
    // and the result is 2.
    if (!UnpackInt32(GetProfileBinary(section, kOrderEntry), count, values) ||
        !IsPermutation(values, count))
        return 1;
    header.SetColumnOrderVisibleFirst(count, values.data());
    if (!UnpackInt32(GetProfileBinary(section, kWidthEntry), count, values)) return 2;
    header.SetColumnWidths(count, values.data());
    if (!UnpackInt32(GetProfileBinary(section, kVisibleEntry), count, values)) return 3;
    header.SetVisibleFlags(count, values.data());
    return 4;
}

}  // namespace TrackColumns
