// filters/shared/PresetOrder.h — presets whose "Set" key stores the generic parameters in an order
// of their own (the cutoff first, say): order[i] is the parameter index stored at position i;
// positions past the order hold zeros. Loading puts the stored values back in place through
// SetParams and sets the parameters not in the order to 0.
// Results as every preset load and save: load 0 when loaded, 1 when not; save 1 when done.
#pragma once
#include "filters/framework/OvFilter.h"

#include <span>

int SavePresetInOrder(COvFilter& filter, const QString& name, std::span<const int> order);
int LoadPresetInOrder(COvFilter& filter, const QString& name, std::span<const int> order);
