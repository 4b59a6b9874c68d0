// platform/com/GraphManager.h — the filter graph manager: holds filters (counted), connects and
// disconnects their pins directly (no intermediate filters are ever added), moves every filter
// through stopped, paused and running together, and takes the filters' events. There is no
// reference clock. The graph answers IGraphBuilder, IFilterGraph, IMediaControl and
// IMediaEventSink; its own lock guards the filter list and each state change.
#pragma once
#include "FilterIntf.h"

#include <vector>

constexpr CLSID CLSID_FilterGraph = MakeGuid("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");

// A new, empty, stopped graph holding its one reference.
IGraphBuilder* CreateFilterGraph();

// The event codes the graph's filters sent, oldest first; the record is emptied. Empty for an
// object that is not such a graph.
std::vector<int32_t> TakeFilterGraphEvents(IUnknown* graph);
