// filters/chain/FilterCatalogue.h — the multi-filter's filter catalogue: the 35 rows of the
// palette in their fixed order (type id, icon resource id, name), Input and Output last. The
// window shows the rows as icons; a chain node remembers its row (-1 for a type not listed).
#pragma once
#include <span>

struct FilterCatalogueRow {
    int type;          // filter type id; -1 Input, -2 Output
    int icon;          // icon resource id
    const char* name;  // shown under the icon
};

constexpr int kCatalogueInputRow = 33;
constexpr int kCatalogueOutputRow = 34;
constexpr int kInputNodeType = -1;
constexpr int kOutputNodeType = -2;

std::span<const FilterCatalogueRow> FilterCatalogue();
// The first row of a type id, or -1 when the type is not in the catalogue.
int CatalogueRowOfType(int type);
