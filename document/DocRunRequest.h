// document/DocRunRequest.h — what a filter run over an audio document works on, as the document
// builds it (CWavorDoc::MakeRunRequest): its source, the range (the active pane's selection, or
// from "Preview from here" to the end), the channel mode the run goes with, and where the
// result goes. The run driver (CFrameRunDriver, shell/FrameRunDriver.h) takes it from there.
#pragma once
#include "engine/ChannelMode.h"
#include "filters/framework/FilterRunContext.h"

#include <QString>

#include <cstdint>

class CWaveBuffer;
struct FilterRunRequest;

struct DocRunRequest {
    CWaveBuffer* source = nullptr;  // the document's source, its format read, closed
    QString destination;            // the document's destination; empty: none yet
    uint32_t start = 0;             // bytes of the source's data, on a frame's start
    uint32_t end = kRunToDataEnd;   // exclusive, on a frame's start, or kRunToDataEnd
    ChannelMode channelMode = ChannelMode::kMonoToMono;  // resolved: never kBySource
    bool singleFile = false;  // fast edit: the result becomes an edit of the source's cut list
    bool selective = false;   // two files in sync: the range is written into the destination

    // The block loop's request for this run: its source, range, channel mode and selective
    // switch, into output (empty: nothing written), as a preview or not. The filter, its type
    // and dialog are the run driver's to add.
    FilterRunRequest BlockLoopRequest(const QString& output, bool preview) const;
};
