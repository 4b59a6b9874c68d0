// dxadapter/GraphSurgery.cpp — inserting and removing filters of a running chain.
#include "GraphSurgery.h"

namespace {

// Stops the graph for the life of a change and puts it back into its former state.
class StoppedGraph {
public:
    explicit StoppedGraph(IMediaControl* control) : m_control(control)
    {
        m_control->GetState(-1, &m_former);
        m_control->Stop();
    }
    ~StoppedGraph()
    {
        if (m_former == State_Paused) m_control->Pause();
        if (m_former == State_Running) m_control->Run();
    }
    StoppedGraph(const StoppedGraph&) = delete;
    StoppedGraph& operator=(const StoppedGraph&) = delete;

private:
    IMediaControl* m_control;
    FILTER_STATE m_former = State_Stopped;
};

ComPtr<IPin> PeerOf(IPin* pin)
{
    ComPtr<IPin> peer;
    if (pin) pin->ConnectedTo(peer.Receive());
    return peer;
}

HRESULT Splice(IGraphBuilder* graph, IBaseFilter* filter, IPin* upstream, IPin* downstreamIn)
{
    ComPtr<IPin> in = FindFilterPin(filter, PINDIR_INPUT, 0);
    ComPtr<IPin> out = FindFilterPin(filter, PINDIR_OUTPUT, 0);
    HRESULT hr = (in && out) ? S_OK : E_FAIL;
    bool added = false, firstJoined = false;
    if (Succeeded(hr)) hr = graph->AddFilter(filter, nullptr);
    if (Succeeded(hr)) {
        added = true;
        hr = graph->ConnectDirect(upstream, in.Get(), nullptr);
    }
    if (Succeeded(hr)) {
        firstJoined = true;
        hr = graph->ConnectDirect(out.Get(), downstreamIn, nullptr);
    }
    if (Succeeded(hr)) return S_OK;
    if (firstJoined) {
        graph->Disconnect(in.Get());
        graph->Disconnect(upstream);
    }
    if (added) graph->RemoveFilter(filter);
    graph->ConnectDirect(upstream, downstreamIn, nullptr);
    return E_FAIL;
}

}  // namespace

ComPtr<IPin> FindFilterPin(IBaseFilter* filter, PIN_DIRECTION direction, int index)
{
    ComPtr<IEnumPins> pins;
    if (!filter || !Succeeded(filter->EnumPins(pins.Receive())) || !pins) return {};
    pins->Reset();
    int count = 0;
    for (;;) {
        IPin* raw = nullptr;
        uint32_t fetched = 0;
        pins->Next(1, &raw, &fetched);
        if (fetched != 1 || !raw) return {};
        ComPtr<IPin> pin = ComPtr<IPin>::Adopt(raw);
        PIN_DIRECTION d = PINDIR_INPUT;
        if (!Succeeded(pin->QueryDirection(&d)) || d != direction) continue;
        if (count++ == index) return pin;
    }
}

ComPtr<IGraphBuilder> GetFilterGraphBuilder(IBaseFilter* filter)
{
    FILTER_INFO info{};
    if (!filter || !Succeeded(filter->QueryFilterInfo(&info)) || !info.pGraph) return {};
    ComPtr<IFilterGraph> graph = ComPtr<IFilterGraph>::Adopt(info.pGraph);
    return graph.As<IGraphBuilder>();
}

HRESULT InsertFilterBefore(IBaseFilter* filter, IBaseFilter* downstream)
{
    ComPtr<IGraphBuilder> graph = GetFilterGraphBuilder(downstream);
    ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    if (!graph || !control) return E_FAIL;
    StoppedGraph stopped(control.Get());
    ComPtr<IPin> downstreamIn = FindFilterPin(downstream, PINDIR_INPUT, 0);
    ComPtr<IPin> upstream = PeerOf(downstreamIn.Get());
    if (!upstream) return E_FAIL;
    if (!Succeeded(graph->Disconnect(downstreamIn.Get())) ||
        !Succeeded(graph->Disconnect(upstream.Get())))
        return E_FAIL;
    return Splice(graph.Get(), filter, upstream.Get(), downstreamIn.Get());
}

HRESULT RemoveFilterFromChain(IBaseFilter* filter)
{
    ComPtr<IGraphBuilder> graph = GetFilterGraphBuilder(filter);
    ComPtr<IMediaControl> control = graph.As<IMediaControl>();
    if (!graph || !control) return E_FAIL;
    StoppedGraph stopped(control.Get());
    ComPtr<IPin> in = FindFilterPin(filter, PINDIR_INPUT, 0);
    ComPtr<IPin> out = FindFilterPin(filter, PINDIR_OUTPUT, 0);
    ComPtr<IPin> upstream = PeerOf(in.Get());
    ComPtr<IPin> downstreamIn = PeerOf(out.Get());
    if (!upstream || !downstreamIn) return E_FAIL;
    graph->Disconnect(downstreamIn.Get());
    graph->Disconnect(out.Get());
    graph->Disconnect(in.Get());
    graph->Disconnect(upstream.Get());
    graph->RemoveFilter(filter);
    return graph->ConnectDirect(upstream.Get(), downstreamIn.Get(), nullptr);
}
