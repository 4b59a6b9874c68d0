// filters/framework/FilterTypeTables.h — the two static lists of filter kinds by type id: the
// batch editor's 46 operations (filters plus the operations it performs itself: 28 multi-filter,
// 32 normalise, 38..42, 48, 52) and the multi-filter's catalogue of 35 chainable filters ending
// with its Input (-1) and Output (-2) nodes, which is the chain window's palette. Rows stand in
// the order the lists show them, which is not strictly alphabetical ("Normalize" follows "Notch
// Filter").
#pragma once
#include <cstdint>
#include <span>

// One row of a type list.
struct FILTERTYPEINFO {
    int32_t type;       // filter or operation type id; -1 Input node, -2 Output node
    uint16_t icon;      // icon resource id shown with the name
    uint16_t reserved;  // 0
    char name[40];      // display name, NUL-terminated
};

// The multi-filter catalogue's size, and the chain's end nodes: their type ids and their rows,
// the catalogue's last two.
inline constexpr int kMultiFilterTypeCount = 35;
inline constexpr int kInputNodeType = -1;
inline constexpr int kOutputNodeType = -2;
inline constexpr int kCatalogueInputRow = kMultiFilterTypeCount - 2;
inline constexpr int kCatalogueOutputRow = kMultiFilterTypeCount - 1;

// The batch editor's list of operations (46 rows).
std::span<const FILTERTYPEINFO> BatchOperationTypes();
// The multi-filter's catalogue of chainable filters and its two end nodes (35 rows), in the
// palette's order: the window shows the rows as icons, and a chain node remembers its row.
std::span<const FILTERTYPEINFO> MultiFilterTypes();

// The first row of the list with that type id, or null.
const FILTERTYPEINFO* FindTypeInfo(std::span<const FILTERTYPEINFO> list, int type);
// The row of the multi-filter catalogue holding a type id, or -1 when the type is not listed.
int CatalogueRowOfType(int type);
