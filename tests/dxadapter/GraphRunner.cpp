// tests/dxadapter/GraphRunner.cpp — a source, a filter and a renderer joined in a graph.
#include "GraphRunner.h"

#include "dxadapter/AppRenderer.h"
#include "dxadapter/AppSource.h"
#include "dxadapter/GraphSurgery.h"
#include "platform/com/GraphManager.h"

#include <algorithm>

namespace {

struct GraphFeed {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

int32_t FillFromFeed(void* engine, void* buffer, int32_t bytes)
{
    auto* f = static_cast<GraphFeed*>(engine);
    const auto n = int32_t(std::min<size_t>(size_t(bytes), f->bytes->size() - f->position));
    std::copy_n(f->bytes->begin() + long(f->position), n, static_cast<uint8_t*>(buffer));
    f->position += size_t(n);
    return n;
}

void ReceiveIntoRun(void* engine, const void* buffer, int32_t bytes, int32_t flags)
{
    auto* run = static_cast<GraphRun*>(engine);
    if (flags & kAppEndOfStream) ++run->endOfStreams;
    if (buffer) {
        const auto* p = static_cast<const uint8_t*>(buffer);
        run->bytes.insert(run->bytes.end(), p, p + bytes);
    }
}

}  // namespace

GraphRun RunThroughGraph(IBaseFilter* middle, IStreamingParams* format,
                         const std::vector<uint8_t>& input, int runs)
{
    GraphRun run;
    GraphFeed feed{&input};
    TAppSourceFilter source;
    TAppRendererFilter renderer;
    source.Inner().SetFormat(format);
    renderer.Inner().SetFormat(format);
    source.Inner().SetCallback(FillFromFeed, &feed);
    renderer.Inner().SetCallback(ReceiveIntoRun, &run);
    ComPtr<IGraphBuilder> graph = ComPtr<IGraphBuilder>::Adopt(CreateFilterGraph());
    ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    graph->AddFilter(source.Filter(), nullptr);
    graph->AddFilter(renderer.Filter(), nullptr);
    run.connected = graph->ConnectDirect(source.Inner().OutputPin(), renderer.Inner().InputPin(),
                                         nullptr) == S_OK;
    if (run.connected && middle)
        run.connected = InsertFilterBefore(middle, renderer.Filter()) == S_OK;
    for (int i = 0; run.connected && i < runs; ++i) {
        feed.position = 0;
        control->Stop();
        control->Run();
        while (source.Inner().DeliverBuffer() == S_OK) {
        }
    }
    control->Stop();
    if (middle) graph->RemoveFilter(middle);
    graph->RemoveFilter(source.Filter());
    graph->RemoveFilter(renderer.Filter());
    return run;
}
