// shell/RunSettings.h — the program-wide settings the block loop reads for one run (the channel
// mode, selective filtering and the byte range: g_nChannelMode, g_bSelectiveFiltering,
// g_nSelStart, g_nSelEnd), written in this one place by each of the run driver's branches.
#pragma once
#include "engine/ChannelMode.h"

#include <cstdint>

// start and end are bytes of the source's data; end 0 runs to the end of the data.
void ApplyRunSettings(ChannelMode mode, bool selective, uint32_t start, uint32_t end);
