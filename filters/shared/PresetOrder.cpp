// filters/shared/PresetOrder.cpp — presets of the generic parameters in a stored order.
#include "PresetOrder.h"

#include <algorithm>

int SavePresetInOrder(COvFilter& filter, const QString& name, std::span<const int> order)
{
    if (name.isEmpty()) return 0;
    const COvFilter::FilterParams params = filter.GetParams();
    COvFilter::FilterParams stored{};
    const size_t count = std::min(order.size(), stored.size());
    for (size_t i = 0; i < count; ++i)
        if (order[i] >= 0 && order[i] < COvFilter::kParamCount)
            stored[i] = params[size_t(order[i])];
    return filter.SavePresetInts(name, stored.data(), COvFilter::kParamCount);
}

int LoadPresetInOrder(COvFilter& filter, const QString& name, std::span<const int> order)
{
    COvFilter::FilterParams stored{};
    int count = COvFilter::kParamCount;
    if (filter.LoadPresetInts(name, stored.data(), count) != 0) return 1;
    COvFilter::FilterParams params{};
    const size_t used = std::min({order.size(), size_t(std::max(count, 0)), stored.size()});
    for (size_t i = 0; i < used; ++i)
        if (order[i] >= 0 && order[i] < COvFilter::kParamCount)
            params[size_t(order[i])] = stored[i];
    filter.SetParams(params);
    return 0;
}
