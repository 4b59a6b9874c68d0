// document/WavorDocRun.cpp — CWavorDoc's part of a filter run: what the run works on, built from
// the document's source, destination, switches and its view's active pane.
#include "DocRunRequest.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "filters/framework/FilterBlockLoop.h"

namespace {

uint32_t AlignDownToFrame(uint32_t bytes, int blockAlign)
{
    return blockAlign > 0 ? bytes - bytes % uint32_t(blockAlign) : bytes;
}

}  // namespace

DocRunRequest CWavorDoc::MakeRunRequest(ChannelMode asked, const IFilterChainRun* chain)
{
    CWaveBuffer& source = m_source;
    if (source.GetFileName().isEmpty() && source.OpenForRead(PathName(), true) == 0)
        source.Close();  // the format and length are needed below; the loop reopens it
    DocRunRequest request;
    request.source = &source;
    request.destination = GetDestFileName();
    request.singleFile = IsSingleFileMode();
    request.selective = IsSyncMode() && !request.singleFile;
    if (m_nPreviewStart != 0) {
        request.start = m_nPreviewStart;
        request.end = source.GetDataLength();
    } else if (const CWavorView* view = GetView()) {
        const CWavorView::PaneState pane = view->ActivePaneState();
        request.start = pane.selStart;
        // A pane whose selection has no end (nothing selected) runs to the end of the data.
        if (pane.selEnd != 0) request.end = pane.selEnd;
    }
    request.start = AlignDownToFrame(request.start, source.GetBlockAlign());
    if (request.end != kRunToDataEnd)
        request.end = AlignDownToFrame(request.end, source.GetBlockAlign());
    request.channelMode = ResolveRunChannelMode(chain, asked, source.GetChannels());
    return request;
}
