// platform/messages/StringTable.cpp — a sorted constant table searched by id.
#include "StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Looks texts up by number in a constant table whose row order is checked at compile time, so that
// each lookup can be a binary search through FindRow.
struct StringRow {
    int id;
    const char* text;  // UTF-8
};

constexpr StringRow kStrings[] = {
#include "resources/StringTable.inc"
};

constexpr bool IdsAscending()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(IdsAscending(), "string table rows must be in ascending id order, without repeats");

const StringRow* FindRow(int id)
{
    const auto* end = std::end(kStrings);
    const auto* row = std::lower_bound(std::begin(kStrings), end, id,
                                       [](const StringRow& r, int key) { return r.id < key; });
    // lower_bound stops at the first id not below the key: with rows 3 and 7, key 5 lands on 7, so
    // the id must still be compared, and only after the end test.
    return (row != end && row->id == id) ? row : nullptr;
}

}  // namespace

QString LoadStringId(int id)
{
    const StringRow* row = FindRow(id);
    return row ? QString::fromUtf8(row->text) : QString();
}

bool HasStringId(int id)
{
    return FindRow(id) != nullptr;
}

QString FormatString1(const QString& text, const QString& fill)
{
    QString result = text;
    return result.replace(QStringLiteral("%1"), fill);
}
