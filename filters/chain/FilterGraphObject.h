// filters/chain/FilterGraphObject.h — one node of a multi-filter chain: where its icon sits in
// the window, its catalogue row and type, whether it is selected, its filter (owned; none for
// Input and Output) and, during a run only, the buffers it reads and writes.
#pragma once
#include "filters/framework/OvFilter.h"

#include <memory>

class CWaveBuffer;

struct CFilterGraphObject {
    int x = 0, y = 0;  // top-left corner of the 32 x 32 icon, window client coordinates
    int row = -1;      // catalogue row; -1 when the type is not listed
    int type = 0;      // filter type id; -1 Input, -2 Output
    bool selected = false;
    std::unique_ptr<COvFilter> filter;  // null for Input and Output
    // A run's buffers: input is the previous node's output (the run's source for the first);
    // output is ownedOutput, or the run's destination for the last filter node.
    CWaveBuffer* input = nullptr;
    CWaveBuffer* output = nullptr;
    std::unique_ptr<CWaveBuffer> ownedOutput;

    bool IsFilterNode() const { return type >= 0; }
};
