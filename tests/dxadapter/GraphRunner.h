// tests/dxadapter/GraphRunner.h — runs bytes through source, one filter, renderer in a graph of
// their own (as an engine does, without its queues) and returns what reached the renderer.
#pragma once
#include "platform/com/FilterIntf.h"

#include <cstdint>
#include <vector>

class IStreamingParams;

struct GraphRun {
    bool connected = false;
    std::vector<uint8_t> bytes;  // everything the renderer received, in order
    int endOfStreams = 0;        // end-of-stream calls the renderer saw
};

// `middle` may be nil (source straight to renderer). Each call ends with the end of the stream.
// `runs` > 1 runs the same bytes again after stopping the graph, appending the output.
GraphRun RunThroughGraph(IBaseFilter* middle, IStreamingParams* format,
                         const std::vector<uint8_t>& input, int runs = 1);
