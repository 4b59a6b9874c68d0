// filters/framework/FilterFactory.h — the filter factory: a filter type id in, a new filter out.
// The filter kinds are the rows of one explicit table (FilterFactory.cpp), one row per type id in
// ascending order; a new filter adds its row there. Besides the filters, the table holds the
// ids the factory answers without an object (3, 5, 16: nothing done; 32: normalising, which the
// document does itself). An id without a row is answered as unknown. Also the stop request.
#pragma once
#include <span>

class COvFilter;

// What the factory does for a row's type id.
enum class FilterOutcome {
    kBuild,     // builds the row's filter
    kNoObject,  // no filter object: the out-pointer receives null
    kUntouched  // nothing built; the out-pointer keeps the caller's value
};

using FilterMaker = COvFilter* (*)();

struct FilterEntry {
    int type;
    FilterOutcome outcome;
    FilterMaker make;  // kBuild rows only
};

// The maker of one row: {22, FilterOutcome::kBuild, &MakeFilter<CHumFilter>}.
template <class Filter>
COvFilter* MakeFilter()
{
    return new Filter;
}

// Builds the filter of a type id and stores it in *filter; the caller owns it and deletes it
// through the virtual destructor. Results:
//   1  a row of the table: built (*filter = the new filter), kNoObject (*filter = null) or
//      kUntouched (*filter unchanged);
//   0  an id without a row (negative ids and operations such as 28 included): the message
//      "Error: No filter is selected to run. Try Again" is shown, *filter unchanged;
//   0  memory ran out while building: *filter = null, nothing shown.
int CreateFilter(int type, COvFilter** filter);

// The factory's rows, ascending by type id, and the row of one id (null when none).
std::span<const FilterEntry> FilterTable();
const FilterEntry* FindFilterEntry(int type);

// The stop request of the running operation: raises g_bAbort and nothing else.
void StopProcessing();
