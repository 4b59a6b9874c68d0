// tests/filters/framework/FilterTypeTablesTest.cpp — the tests of FilterTypeTables.
#include "filters/framework/FilterTypeTables.h"
#include "filters/framework/FilterTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Checks two lists of FILTERTYPEINFO rows, the batch operations and the multi-filter chain's
// nodes, as fixed data: row shape, unique ids, icons, names and order. The tests reach rows by
// type through FindTypeInfo, by name through PositionOf and by catalogue row through
// CatalogueRowOfType. A lookup that finds nothing gives null, which NameOf turns into the text
// "<missing>" so that a failed comparison prints a readable value. The tests share no state and
// may run in any order.
std::string NameOf(std::span<const FILTERTYPEINFO> list, int type)
{
    const FILTERTYPEINFO* row = FindTypeInfo(list, type);
    return row != nullptr ? row->name : "<missing>";
}

// Gives the first row whose name matches exactly, case included, or -1 when none does.
int PositionOf(std::span<const FILTERTYPEINFO> list, const char* name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].name, name) == 0) return int(i);
    return -1;
}

TEST(FilterTypeTables, RowsAreWellFormedAndIdsUnique)
{
    struct List {
        const char* name;
        std::span<const FILTERTYPEINFO> rows;
        std::size_t count;
    };
    // The row counts are pinned, so adding or removing a row means changing the number here too.
    for (const List& list :
         {List{"batch", BatchOperationTypes(), 46}, List{"multi-filter", MultiFilterTypes(), 35}}) {
        SCOPED_TRACE(list.name);
        EXPECT_EQ(list.rows.size(), list.count);
        std::set<int> ids;
        for (const FILTERTYPEINFO& row : list.rows) {
            SCOPED_TRACE(row.type);
            // The second part of insert's result is false when the id is already in the set, which
            // is how a repeated type shows.
            EXPECT_TRUE(ids.insert(row.type).second) << "type listed twice";
            EXPECT_EQ(row.reserved, 0);
            // The search is bounded by the array's size, so a name that fills its array without a
            // terminator is reported.
            EXPECT_NE(std::memchr(row.name, '\0', sizeof row.name), nullptr);
            EXPECT_GT(std::strlen(row.name), 0u);
        }
    }
}

TEST(FilterTypeTables, EveryChainableFilterIsABatchOperationWithTheSameIcon)
{
    for (const FILTERTYPEINFO& node : MultiFilterTypes()) {
        SCOPED_TRACE(node.name);
        if (node.type < 0) continue;  // the chain's end nodes
        const FILTERTYPEINFO* batch = FindTypeInfo(BatchOperationTypes(), node.type);
        // A fatal check, since the next line reads through the pointer.
        ASSERT_NE(batch, nullptr);
        EXPECT_EQ(batch->icon, node.icon);
    }
}

TEST(FilterTypeTables, OperationsShowTheirOwnIcons)
{
    struct Case {
        int type;
        int icon;
    };
    // The conversions, the format and speed changes, the sweeper, the stretch and the forensics
    // operation each name an icon of their own; the rest follow the chainable filters'.
    const Case cases[] = {
        {FilterType::kChangeFormat, 445},      {FilterType::kChangeSpeed, 247},
        {FilterType::kConvertAiffToWave, 410}, {FilterType::kConvertMp3ToWave, 408},
        {FilterType::kConvertWaveToAiff, 412}, {FilterType::kConvertWaveToMp3, 472},
        {FilterType::kEzForensics, 724},       {FilterType::kSweeper, 432},
        {FilterType::kStretchAndSquish, 431},  {FilterType::kConcatenate, 418},
        {FilterType::kAutoLevel, 462},         {FilterType::kMultiFilter, 258},
        {FilterType::kNormalise, 275},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const FILTERTYPEINFO* row = FindTypeInfo(BatchOperationTypes(), c.type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->icon, c.icon);
    }
}

TEST(FilterTypeTables, NamesAndOrderStandAsListed)
{
    const auto batch = BatchOperationTypes();
    const auto chain = MultiFilterTypes();
    EXPECT_EQ(NameOf(batch, 6), "Median Filer");
    // The order is checked by neighbours, so rows added further up the list do not disturb it.
    EXPECT_EQ(PositionOf(batch, "Normalize"), PositionOf(batch, "Notch Filter") + 1);
    EXPECT_EQ(NameOf(batch, 48), "Change Sample rate or resolution");
    EXPECT_EQ(NameOf(chain, 20), "10 Band Graphic Eq");
    EXPECT_EQ(NameOf(chain, 54), "Narrow Crackle");
    EXPECT_EQ(PositionOf(chain, "Narrow Crackle"), PositionOf(chain, "Notch") + 1);
    // The chain's end nodes close the list: Input in the last row but one, Output in the last.
    EXPECT_EQ(chain[chain.size() - 2].type, -1);
    EXPECT_STREQ(chain[chain.size() - 2].name, "Input");
    EXPECT_EQ(chain.back().type, -2);
    EXPECT_STREQ(chain.back().name, "Output");
    EXPECT_EQ(FindTypeInfo(chain, 28), nullptr);  // the multi-filter does not chain itself
    EXPECT_EQ(FindTypeInfo(batch, -1), nullptr);
}

// The catalogue is the chain window's palette: each row is found by its type, the ends at the
// rows the chain gives its Input and Output nodes.
TEST(FilterTypeTables, CatalogueRowsAreFoundByType)
{
    const auto chain = MultiFilterTypes();
    for (int row = 0; row < int(chain.size()); ++row) {
        SCOPED_TRACE(chain[size_t(row)].name);
        // Going from row to type and back must end at the same row, which also fails if two rows
        // share a type.
        EXPECT_EQ(CatalogueRowOfType(chain[size_t(row)].type), row);
    }
    EXPECT_EQ(chain[kCatalogueInputRow].type, kInputNodeType);
    EXPECT_EQ(chain[kCatalogueOutputRow].type, kOutputNodeType);
    // Both types are batch operations, yet they have no row in the chain's list and so give -1.
    EXPECT_EQ(CatalogueRowOfType(FilterType::kMultiFilter), -1);
    EXPECT_EQ(CatalogueRowOfType(FilterType::kChangeSpeed), -1);
}

}  // namespace
