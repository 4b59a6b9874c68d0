// dialogs/filter/FilterRunService.h — how a filter dialog starts a run: the main frame's run driver
// (CMainFrame::RunFilter), installed by the program at start-up since the shell is built after
// the dialogs. Without one installed a run does nothing and answers 0.
#pragma once
#include "engine/ChannelMode.h"

#include <functional>

class COvFilter;
class IFilterDialogLink;

// (filter type, filter, dialog, preview, channel mode) -> 1 when the run succeeded. kBySource
// keeps the source's channels; a file conversion passes its conversion mode.
using FilterRunner = std::function<int(int, COvFilter*, IFilterDialogLink*, bool, ChannelMode)>;

// Installs the runner (empty: none) and returns the one installed before.
FilterRunner SetFilterRunner(FilterRunner runner);
int RunFilterThroughService(int type, COvFilter* filter, IFilterDialogLink* dialog, bool preview,
                            ChannelMode channelMode = ChannelMode::kBySource);
