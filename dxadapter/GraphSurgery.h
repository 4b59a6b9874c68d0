// dxadapter/GraphSurgery.h — splicing a plug-in's filter into the engine's single-chain graph in
// front of a downstream filter, and cutting it out again, through the graph manager's own
// interfaces. The graph is stopped around each change and put back into its former state. A
// failed splice is undone as far as it can be; nothing raises to the caller.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/FilterIntf.h"

// The index-th pin (from 0) of that direction, or empty.
ComPtr<IPin> FindFilterPin(IBaseFilter* filter, PIN_DIRECTION direction, int index);
// The graph builder of the graph the filter has joined, or empty.
ComPtr<IGraphBuilder> GetFilterGraphBuilder(IBaseFilter* filter);
// S_OK or E_FAIL.
HRESULT InsertFilterBefore(IBaseFilter* filter, IBaseFilter* downstream);
// The result of joining the former neighbours again, or E_FAIL.
HRESULT RemoveFilterFromChain(IBaseFilter* filter);
