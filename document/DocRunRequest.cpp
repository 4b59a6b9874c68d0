// document/DocRunRequest.cpp — a document's run as the block loop's request.
#include "DocRunRequest.h"

#include "filters/framework/FilterBlockLoop.h"

FilterRunRequest DocRunRequest::BlockLoopRequest(const QString& output, bool preview) const
{
    FilterRunRequest request;
    request.source = source;
    // The caller's output goes in here; the struct's own destination is not consulted, and neither
    // it nor singleFile reaches the request.
    request.destination = output;
    request.preview = preview;
    request.rangeStart = start;
    // May still be kRunToDataEnd, handed on unresolved.
    request.rangeEnd = end;
    request.channelMode = channelMode;
    request.selective = selective;
    return request;
}
