// tests/dxadapter/AppFiltersTest.cpp — the app source and renderer joined in the graph manager:
// buffer sizing, delivery sizes and times, end of stream and completion, media type offers,
// connection refusals and the pin base's rules on state.
#include "dxadapter/AppRenderer.h"
#include "dxadapter/AppSource.h"
#include "dxadapter/StdStreamingParams.h"
#include "platform/com/GraphManager.h"
#include "platform/com/TaskMemory.h"
#include "tests/dxadapter/EngineFactory.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

struct Received {
    std::vector<int32_t> sizes;
    std::vector<int32_t> flags;
    std::vector<uint8_t> bytes;
};

void Receive(void* engine, const void* buffer, int32_t bytes, int32_t flags)
{
    auto* r = static_cast<Received*>(engine);
    r->sizes.push_back(bytes);
    r->flags.push_back(flags);
    if (buffer) {
        const auto* p = static_cast<const uint8_t*>(buffer);
        r->bytes.insert(r->bytes.end(), p, p + bytes);
    }
}

struct Feed {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

int32_t Fill(void* engine, void* buffer, int32_t bytes)
{
    auto* f = static_cast<Feed*>(engine);
    const auto n = int32_t(std::min<size_t>(size_t(bytes), f->bytes.size() - f->position));
    std::copy_n(f->bytes.begin() + long(f->position), n, static_cast<uint8_t*>(buffer));
    f->position += size_t(n);
    return n;
}

// Source and renderer in a graph of their own, as an engine builds them.
class AppGraph {
public:
    explicit AppGraph(IStreamingParams* format)
        : graph(ComPtr<IGraphBuilder>::Adopt(CreateFilterGraph()))
    {
        source.Inner().SetFormat(format);
        renderer.Inner().SetFormat(format);
        source.Inner().SetCallback(Fill, &feed);
        renderer.Inner().SetCallback(Receive, &received);
        graph->AddFilter(source.Filter(), nullptr);
        graph->AddFilter(renderer.Filter(), nullptr);
        control = graph.As<IMediaControl>();
    }
    ~AppGraph()
    {
        control->Stop();
        graph->RemoveFilter(source.Filter());
        graph->RemoveFilter(renderer.Filter());
    }
    HRESULT Connect(const AM_MEDIA_TYPE* type = nullptr)
    {
        return graph->ConnectDirect(source.Inner().OutputPin(), renderer.Inner().InputPin(), type);
    }
    ALLOCATOR_PROPERTIES Granted()
    {
        ALLOCATOR_PROPERTIES p;
        auto* pin = static_cast<TAppSourcePin*>(source.Inner().GetPin(0));
        if (pin->Allocator()) pin->Allocator()->GetProperties(&p);
        return p;
    }

    TAppSourceFilter source;
    TAppRendererFilter renderer;
    Feed feed;
    Received received;
    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
};

}  // namespace

TEST(AppFilters, SourceBuffersFollowTheFormat)
{
    for (auto [bufferBytes, count] : {std::pair{32768, 2}, {16384, 4}, {4096, 20}}) {
        SCOPED_TRACE(bufferBytes);
        auto format = StreamingFormat(1, 16, 2, bufferBytes);
        AppGraph g(format.Get());
        ASSERT_EQ(g.Connect(), S_OK);
        EXPECT_EQ(g.Granted().cBuffers, count);
        EXPECT_EQ(g.Granted().cbBuffer, bufferBytes);
    }
}

TEST(AppFilters, DeliveriesCarryTheBytesTheirTimesAndTheEndOfTheStream)
{
    auto format = StreamingFormat(1, 16, 2, 16384);
    AppGraph g(format.Get());
    g.feed.bytes.resize(40000);
    std::iota(g.feed.bytes.begin(), g.feed.bytes.end(), uint8_t(0));
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    EXPECT_EQ(g.source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(g.source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(g.source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(g.source.Inner().DeliverBuffer(), S_FALSE);  // the feed is empty: end of stream
    EXPECT_EQ(g.received.sizes, (std::vector<int32_t>{16384, 16384, 7232, 0}));
    EXPECT_EQ(g.received.flags, (std::vector<int32_t>{0, 0, 0, kAppEndOfStream}));
    EXPECT_EQ(g.received.bytes, g.feed.bytes);
    EXPECT_EQ(TakeFilterGraphEvents(g.graph.Get()), std::vector<int32_t>{EC_COMPLETE});
}

TEST(AppFilters, AFullBufferSpansItsDurationInHundredsOfNanoseconds)
{
    auto format = StreamingFormat(1, 16, 2, 16384);
    AppGraph g(format.Get());
    g.feed.bytes.assign(2 * 16384, 1);
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    auto* pin = static_cast<TAppSourcePin*>(g.source.Inner().GetPin(0));
    ASSERT_EQ(g.source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(pin->StreamTime(), 928798);  // 16384 / 176400 s, rounded
    ASSERT_EQ(g.source.Inner().DeliverBuffer(), S_OK);
    EXPECT_EQ(pin->StreamTime(), 2 * 928798);
    // Stopping and running again starts the stream time at zero.
    ASSERT_EQ(g.control->Stop(), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    EXPECT_EQ(pin->StreamTime(), 0);
}

TEST(AppFilters, TypesOfferedForIntegerAndFloatFormats)
{
    for (int tag : {1, 3}) {
        SCOPED_TRACE(tag);
        auto format = StreamingFormat(tag, tag == 1 ? 16 : 32, 2, 4096);
        AppGraph g(format.Get());
        auto* pin = static_cast<TAppSourcePin*>(g.source.Inner().GetPin(0));
        ComPtr<IMediaType> first, second, third;
        ASSERT_EQ(pin->GetMediaType(0, first.Receive()), S_OK);
        ASSERT_EQ(pin->GetMediaType(1, second.Receive()), S_OK);
        EXPECT_EQ(pin->GetMediaType(2, third.Receive()), VFW_S_NO_MORE_ITEMS);
        EXPECT_EQ(second->IsEqual(first->MediaType()), tag == 1);
        EXPECT_EQ(second->MediaType()->subtype, MEDIASUBTYPE_PCM);
        EXPECT_EQ(second->MediaType()->lSampleSize, tag == 1 ? 4u : 1u);
    }
}

TEST(AppFilters, ARefusedFullTypeLeavesBothPinsUnconnected)
{
    auto format = StreamingFormat(1, 16, 2, 4096);
    AppGraph g(format.Get());
    auto other = StreamingFormat(1, 24, 2, 4096);
    ComPtr<IMediaType> offered;
    ASSERT_EQ(MediaTypeFromParams(false, other.Get(), offered.Receive()), S_OK);
    EXPECT_EQ(g.Connect(offered->MediaType()), VFW_E_TYPE_NOT_ACCEPTED);
    ComPtr<IPin> peer;
    EXPECT_EQ(g.source.Inner().OutputPin()->ConnectedTo(peer.Receive()), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(g.renderer.Inner().InputPin()->ConnectedTo(peer.Receive()), VFW_E_NOT_CONNECTED);
    // A second connection attempt with no type agrees one.
    EXPECT_EQ(g.Connect(), S_OK);
    EXPECT_EQ(g.Connect(), VFW_E_ALREADY_CONNECTED);
}

TEST(AppFilters, PinsRefuseChangesWhileRunningAndEnumerateOnePin)
{
    auto format = StreamingFormat(1, 16, 2, 4096);
    AppGraph g(format.Get());
    IPin* out = g.source.Inner().OutputPin();
    EXPECT_EQ(out->Disconnect(), S_FALSE);  // stopped, not connected
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    EXPECT_EQ(out->Disconnect(), VFW_E_NOT_STOPPED);

    ComPtr<IEnumPins> pins;
    ASSERT_EQ(g.source.Filter()->EnumPins(pins.Receive()), S_OK);
    IPin* got[3] = {};
    uint32_t fetched = 9;
    EXPECT_EQ(pins->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    got[0]->Release();
    EXPECT_EQ(pins->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    OleChar* id = nullptr;
    ASSERT_EQ(out->QueryId(&id), S_OK);
    EXPECT_EQ(std::u16string(id), u"App Source Filter:Source Output Pin");
    CoTaskMemFree(id);
}

TEST(AppFilters, AFlushingRendererTakesNothing)
{
    auto format = StreamingFormat(1, 16, 2, 4096);
    AppGraph g(format.Get());
    g.feed.bytes.assign(4096, 7);
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_EQ(g.control->Run(), S_OK);
    g.renderer.Inner().InputPin()->BeginFlush();
    EXPECT_EQ(g.source.Inner().DeliverBuffer(), S_FALSE);  // what Receive answered
    EXPECT_TRUE(g.received.sizes.empty());
    g.renderer.Inner().InputPin()->EndFlush();
}
