// platform/com/FilterIntf.cpp — fixed name fields.
#include "FilterIntf.h"

#include <algorithm>

// Cuts names to fit: of 200 characters the first 127 stay, then the zero.
void CopyFilterName(OleChar (&field)[kMaxFilterName], const std::u16string& name)
{
    const size_t n = std::min<size_t>(name.size(), kMaxFilterName - 1);
    std::copy_n(name.begin(), n, field);
    field[n] = 0;
}
