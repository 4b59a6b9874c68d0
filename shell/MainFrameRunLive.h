// shell/MainFrameRunLive.h — the run driver's live branch (see MainFrameRunLive.cpp).
#pragma once
#include "engine/ChannelMode.h"

class CMainFrame;
class COvFilter;
class IFilterDialogLink;

// In live mode (the record window's feed-through): filters the captured input as it arrives on
// the frame's block loop, plays the result and appends it to the transport's output log when
// one is named, until a stop request. 1 when the run ended normally; 0 when it failed or when
// no live input has been started (no source to wait for).
int RunLiveFilter(CMainFrame& frame, int filterType, COvFilter* filter, IFilterDialogLink* dialog,
                  bool preview, ChannelMode channelMode);
