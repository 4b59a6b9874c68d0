// tests/dxadapter/GraphSurgeryTest.cpp — splicing filters into the source-renderer chain and
// cutting them out, with the graph's state put back around each change.
#include "PassFilter.h"
#include "dxadapter/AppRenderer.h"
#include "dxadapter/AppSource.h"
#include "dxadapter/GraphSurgery.h"
#include "dxadapter/StdStreamingParams.h"
#include "platform/com/GraphManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int32_t Silence(void*, void* buffer, int32_t bytes)
{
    std::memset(buffer, 0, size_t(bytes));
    return bytes;
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override
    {
        format =
            ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 4096));
        graph = ComPtr<IGraphBuilder>::Adopt(CreateFilterGraph());
        control = graph.As<IMediaControl>();
        source.Inner().SetFormat(format.Get());
        source.Inner().SetCallback(Silence, nullptr);
        renderer.Inner().SetFormat(format.Get());
        graph->AddFilter(source.Filter(), nullptr);
        graph->AddFilter(renderer.Filter(), nullptr);
        ASSERT_EQ(
            graph->ConnectDirect(source.Inner().OutputPin(), renderer.Inner().InputPin(), nullptr),
            S_OK);
    }
    void TearDown() override
    {
        control->Stop();
        graph->RemoveFilter(source.Filter());
        graph->RemoveFilter(renderer.Filter());
    }
    FILTER_STATE State()
    {
        FILTER_STATE s = State_Stopped;
        control->GetState(0, &s);
        return s;
    }
    // The filters from the source to the renderer, by name.
    std::vector<std::u16string> Order()
    {
        std::vector<std::u16string> names;
        ComPtr<IPin> out = FindFilterPin(source.Filter(), PINDIR_OUTPUT, 0);
        for (int guard = 0; out && guard < 10; ++guard) {
            ComPtr<IPin> in;
            if (out->ConnectedTo(in.Receive()) != S_OK) break;
            PIN_INFO info{};
            in->QueryPinInfo(&info);
            FILTER_INFO fi{};
            info.pFilter->QueryFilterInfo(&fi);
            names.push_back(fi.achName);
            if (fi.pGraph) fi.pGraph->Release();
            out = FindFilterPin(info.pFilter, PINDIR_OUTPUT, 0);
            info.pFilter->Release();
        }
        return names;
    }

    ComPtr<IStreamingParams> format;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    TAppSourceFilter source;
    TAppRendererFilter renderer;
};

TEST_F(Chain, InsertingBeforeTheRendererOfARunningGraphKeepsItRunning)
{
    PassFacade pass(format.Get(), false, u"Pass");
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_EQ(InsertFilterBefore(pass.Filter(), renderer.Filter()), S_OK);
    EXPECT_EQ(State(), State_Running);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"Pass", u"App Renderer Filter"}));
    EXPECT_EQ(source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(pass.Inner().samples, 1);

    ASSERT_EQ(RemoveFilterFromChain(pass.Filter()), S_OK);
    EXPECT_EQ(State(), State_Running);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"App Renderer Filter"}));
}

TEST_F(Chain, AFilterThatRefusesTheFormatLeavesTheChainAsItWas)
{
    PassFacade refusing(format.Get(), true, u"Refusing");
    ASSERT_EQ(control->Pause(), S_OK);
    EXPECT_EQ(InsertFilterBefore(refusing.Filter(), renderer.Filter()), E_FAIL);
    EXPECT_EQ(State(), State_Paused);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"App Renderer Filter"}));
    FILTER_INFO info{};
    refusing.Filter()->QueryFilterInfo(&info);
    EXPECT_EQ(info.pGraph, nullptr);  // not left in the graph
}

TEST_F(Chain, InsertingInFrontOfAFilterWithoutUpstreamFails)
{
    ASSERT_EQ(control->Run(), S_OK);
    PassFacade pass(format.Get(), false, u"Pass");
    EXPECT_EQ(InsertFilterBefore(pass.Filter(), source.Filter()), E_FAIL);
    EXPECT_EQ(State(), State_Running);
}

TEST_F(Chain, RemovingTheOnlyPluginOfAPausedGraphRejoinsSourceAndRenderer)
{
    PassFacade a(format.Get(), false, u"A");
    PassFacade b(format.Get(), false, u"B");
    ASSERT_EQ(InsertFilterBefore(b.Filter(), renderer.Filter()), S_OK);
    ASSERT_EQ(InsertFilterBefore(a.Filter(), b.Filter()), S_OK);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"A", u"B", u"App Renderer Filter"}));
    ASSERT_EQ(control->Pause(), S_OK);
    ASSERT_EQ(RemoveFilterFromChain(a.Filter()), S_OK);
    ASSERT_EQ(RemoveFilterFromChain(b.Filter()), S_OK);
    EXPECT_EQ(State(), State_Paused);
    EXPECT_EQ(Order(), (std::vector<std::u16string>{u"App Renderer Filter"}));
}

TEST_F(Chain, AFilterConnectedOnOneSideOnlyStaysWhereItIs)
{
    PassFacade pass(format.Get(), false, u"Pass");
    ASSERT_EQ(InsertFilterBefore(pass.Filter(), renderer.Filter()), S_OK);
    // Cut the link to the renderer by hand: the filter now hangs on its input only.
    graph->Disconnect(renderer.Inner().InputPin());
    graph->Disconnect(pass.Inner().Out());
    EXPECT_EQ(RemoveFilterFromChain(pass.Filter()), E_FAIL);
    FILTER_INFO info{};
    pass.Filter()->QueryFilterInfo(&info);
    EXPECT_NE(info.pGraph, nullptr);
    if (info.pGraph) info.pGraph->Release();
    graph->RemoveFilter(pass.Filter());
}

}  // namespace
