// tests/dxadapter/DxPluginEngineTest.cpp — the plug-in engine with real LADSPA plug-ins:
// delivery sizes through the graph, output capacity and leftovers, bypass, the chain's order
// after a format change, effect tails, clean runs after a flush, and the list's events.
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "dxadapter/ladspa/LadspaObject.h"
#include "platform/com/ConnectionPoint.h"
#include "tests/dxadapter/EngineFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <numeric>

namespace {

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 13 + i / 251);
    return bytes;
}

// Adds a plug-in by its display name; returns its entry.
ComPtr<IDxPlugin> AddPlugin(IDxPluginEngine* engine, const char* name)
{
    ComPtr<IDxPluginList> list;
    engine->GetPluginList(list.Receive());
    const int32_t index = list->Add(ParseMonikerDisplayName(name, nullptr).Get());
    ComPtr<IDxPlugin> entry;
    if (index >= 0) list->GetPlugin(entry.Receive(), index);
    return entry;
}

// The amplifier entry's gain control.
void SetGain(IDxPlugin* entry, float gain)
{
    ComPtr<IUnknown> filter;
    entry->GetFilter(filter.Receive());
    static_cast<TLadspaObject*>(filter.Get())->Filter().Runner().Values()[0] = gain;
}

std::vector<uint8_t> Push(IDxPluginEngine* engine, const std::vector<uint8_t>& input,
                          int32_t capacity = 1 << 22)
{
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    int32_t got = capacity;
    EXPECT_EQ(engine->ProcessBuffer(input.data(), int32_t(input.size()), out.data(), &got), S_OK);
    out.resize(size_t(got));
    return out;
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

}  // namespace

TEST(DxPluginEngine, ANewEngineDeliversWholeBuffersAndReturnsEveryByteInOrder)
{
    auto engine = NewEngine();
    const auto input = Counting(40000);
    EXPECT_EQ(Push(engine.Get(), input), input);
    EXPECT_EQ(engine->Deliveries(), (std::vector<int32_t>{32768, 7232}));

    // A smaller buffer size and one plug-in enabled.
    auto small = StreamingFormat(16384);
    engine->SetStreamingParams(small.Get());
    auto amp = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    ASSERT_TRUE(amp);
    amp->SetEnabled(kComTrue);
    ASSERT_TRUE(FromComBool(amp->GetEnabled()));
    engine->Flush();
    const size_t before = engine->Deliveries().size();
    EXPECT_EQ(Push(engine.Get(), input), input);
    EXPECT_EQ(std::vector<int32_t>(engine->Deliveries().begin() + long(before),
                                   engine->Deliveries().end()),
              (std::vector<int32_t>{16384, 16384, 7232}));
}

TEST(DxPluginEngine, BytesBeyondTheCapacityWaitForTheNextCall)
{
    auto engine = NewEngine();
    const auto input = Counting(40000);
    const auto first = Push(engine.Get(), input, 10000);
    EXPECT_EQ(first, std::vector<uint8_t>(input.begin(), input.begin() + 10000));
    EXPECT_EQ(engine->GetBufferedBytes(), 30000);
    const auto second = Push(engine.Get(), {}, 10000);
    EXPECT_EQ(second, std::vector<uint8_t>(input.begin() + 10000, input.begin() + 20000));
}

TEST(DxPluginEngine, BypassCopiesInBufferSizedStepsWithoutTheGraph)
{
    auto engine = NewEngine(4096);
    auto amp = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    SetGain(amp.Get(), 0.0f);
    amp->SetEnabled(kComTrue);
    engine->SetBypass(1);
    EXPECT_EQ(engine->GetBypass(), 1);
    engine->SetBypass(-1);  // the same truth: nothing changes
    EXPECT_EQ(engine->GetBypass(), 1);
    const auto input = Counting(10000);
    EXPECT_EQ(Push(engine.Get(), input), input);
    EXPECT_TRUE(engine->Deliveries().empty());
}

TEST(DxPluginEngine, AFormatChangeKeepsTheEnabledPluginsInListOrder)
{
    auto engine = NewEngine();
    auto first = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    auto second = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    auto third = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    SetGain(first.Get(), 0.5f);
    SetGain(second.Get(), 0.0f);  // disabled: would silence everything
    SetGain(third.Get(), 0.5f);
    third->SetEnabled(kComTrue);
    first->SetEnabled(kComTrue);
    auto other = StreamingFormat(16384);
    engine->SetStreamingParams(other.Get());
    EXPECT_TRUE(FromComBool(first->GetEnabled()));
    EXPECT_FALSE(FromComBool(second->GetEnabled()));
    EXPECT_TRUE(FromComBool(third->GetEnabled()));
    std::vector<int16_t> tone(8820);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(8000 * std::sin(0.05 * double(i)));
    std::vector<uint8_t> input(tone.size() * 2);
    std::memcpy(input.data(), tone.data(), input.size());
    const auto out = Samples(Push(engine.Get(), input));
    ASSERT_EQ(out.size(), tone.size());
    for (size_t i = 0; i < tone.size(); ++i) ASSERT_NEAR(out[i], tone[i] * 0.25, 1.0) << i;
}

TEST(DxPluginEngine, AnEmptyCallReturnsTheDelaysTailAndAFlushStartsClean)
{
    auto engine = NewEngine();
    auto delay = AddPlugin(engine.Get(), "ladspa:delay.so:delay_5s");
    ASSERT_TRUE(delay);
    ComPtr<IUnknown> filter;
    delay->GetFilter(filter.Receive());
    auto& values = static_cast<TLadspaObject*>(filter.Get())->Filter().Runner().Values();
    values[0] = 0.1f;
    values[1] = 1.0f;
    delay->SetEnabled(kComTrue);
    const auto input = Counting(44100 * 4);  // one second of stereo 16-bit
    auto run = [&] {
        engine->Flush();
        auto body = Push(engine.Get(), input);
        const auto tail = Push(engine.Get(), {});
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    };
    const auto once = run();
    ASSERT_EQ(once.size(), input.size() + 4410 * 4);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), once.begin() + 4410 * 4));
    EXPECT_EQ(run(), once);
}

// A reverb's tail: the empty call after the input returns a decaying tail that ends (below one
// 24-bit step, at most ten seconds), and a flush between runs makes the second run identical.
TEST(DxPluginEngine, AReverbTailDecaysEndsAndRepeatsAfterAFlush)
{
    auto engine = NewEngine();
    auto reverb = AddPlugin(engine.Get(), "ladspa:cmt.so:freeverb3");
    ASSERT_TRUE(reverb);
    reverb->SetEnabled(kComTrue);
    std::vector<int16_t> burst(44100 * 2 / 4);  // a quarter second of stereo noise
    uint32_t seed = 7;
    for (int16_t& v : burst) {
        seed = seed * 1664525u + 1013904223u;
        v = int16_t(int32_t(seed >> 16) % 16000 - 8000);
    }
    std::vector<uint8_t> input(burst.size() * 2);
    std::memcpy(input.data(), burst.data(), input.size());
    auto run = [&] {
        engine->Flush();
        Push(engine.Get(), input);
        return Samples(Push(engine.Get(), {}));
    };
    const auto tail = run();
    ASSERT_GE(tail.size(), 8u);
    ASSERT_LE(tail.size(), size_t(44100) * 2 * 10);
    auto energy = [&](size_t from, size_t to) {
        double e = 0;
        for (size_t i = from; i < to; ++i) e += double(tail[i]) * double(tail[i]);
        return e;
    };
    const size_t quarter = tail.size() / 4;
    EXPECT_GT(energy(0, quarter), 0.0);
    EXPECT_LT(energy(3 * quarter, tail.size()), energy(0, quarter));
    EXPECT_EQ(run(), tail);
}

TEST(DxPluginEngine, ListEventsAndTheGraphOrderOfEnabledEntries)
{
    RegisterLadspaMonikers();
    std::vector<std::pair<int32_t, int32_t>> events;
    std::vector<std::string> inserted;  // "filter before next" by entry number
    std::vector<IUnknown*> filters;
    auto number = [&](IUnknown* f) {
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == f) return std::to_string(i);
        return std::string("renderer");
    };
    PluginListEngine hooks;
    hooks.insert = [&](IUnknown* f, IUnknown* next) {
        inserted.push_back(number(f) + " before " + number(next));
        return S_OK;
    };
    hooks.remove = [&](IUnknown* f) {
        inserted.push_back("remove " + number(f));
        return S_OK;
    };
    hooks.event = [&](int32_t code, int32_t index) { events.emplace_back(code, index); };
    auto list = ComPtr<TDxPluginList>::Adopt(new TDxPluginList(hooks));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(list->Add(ParseMonikerDisplayName("ladspa:amp.so:amp_mono", nullptr).Get()), i);
        ComPtr<IDxPlugin> entry;
        list->GetPlugin(entry.Receive(), i);
        filters.push_back(static_cast<TDxPlugin*>(entry.Get())->Filter());
    }
    EXPECT_EQ(list->Add(ParseMonikerDisplayName("ladspa:missing.so:x", nullptr).Get()), -1);
    auto entry = [&](int i) {
        ComPtr<IDxPlugin> e;
        list->GetPlugin(e.Receive(), i);
        return e;
    };
    entry(2)->SetEnabled(kComTrue);
    entry(0)->SetEnabled(kComTrue);
    entry(1)->SetEnabled(kComTrue);
    EXPECT_EQ(inserted,
              (std::vector<std::string>{"2 before renderer", "0 before 2", "1 before 2"}));
    events.clear();
    inserted.clear();
    EXPECT_EQ(list->MoveUp(2), 1);
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{kListMoved, 2}}));
    EXPECT_EQ(inserted, (std::vector<std::string>{"remove 2", "2 before 1"}));
    events.clear();
    EXPECT_EQ(list->MoveUp(0), 0);
    EXPECT_EQ(list->MoveDown(2), 2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->GetModified(kComTrue), kComTrue);
    EXPECT_EQ(list->GetModified(kComTrue), kComFalse);
    list->Delete(1);
    EXPECT_EQ(events.back(), (std::pair<int32_t, int32_t>{kListDeleted, 1}));
    EXPECT_EQ(list->GetCount(), 2);
}

TEST(DxPluginEngine, TheLibraryExportMakesAWorkingEngine)
{
    void* library = dlopen(FXLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<CreatePluginEngineProc>(dlsym(library, "CreatePluginEngine"));
    {
        ComPtr<IDxPluginEngine> engine;
        create(engine.Receive());
        ASSERT_TRUE(engine);
        ComPtr<IStreamingParams> format;
        engine->GetStreamingParams(format.Receive());
        EXPECT_EQ(format->GetBufferSize(), 32768);
        EXPECT_EQ(format->GetAvgBytesPerSec(), 176400);
        const auto input = Counting(50000);
        EXPECT_EQ(Push(engine.Get(), input), input);
        ComPtr<IDxPluginEngine> base;
        engine->QueryInterface(IDxPluginEngine::kBaseIid, reinterpret_cast<void**>(base.Receive()));
        EXPECT_EQ(base.Get(), engine.Get());
    }
    dlclose(library);
}

TEST(DxPluginEngine, AttachedSinksHearEveryListChangeInTheOrderTheyAttached)
{
    struct Sink final : public CComObjectCount,
                        public IDxEngineListSink,
                        public IDxEngineEventSink {
        explicit Sink(std::vector<std::string>* log, std::string name)
            : m_log(log), m_name(std::move(name))
        {
        }
        COM_OBJECT_IUNKNOWN(Sink, IDxEngineListSink, IDxEngineEventSink)
        void ListChanged() override { m_log->push_back(m_name + " changed"); }
        void ListEvent(int32_t code, int32_t index) override
        {
            m_log->push_back(m_name + " " + std::to_string(code) + "," + std::to_string(index));
        }
        std::vector<std::string>* m_log;
        std::string m_name;
    };
    std::vector<std::string> log;
    auto engine = NewEngine();
    auto a = ComPtr<Sink>::Adopt(new Sink(&log, "a"));
    auto b = ComPtr<Sink>::Adopt(new Sink(&log, "b"));
    ComPtr<IConnectionPoint> list, events;
    ASSERT_EQ(engine->FindConnectionPoint(IDxEngineListSink::kIid, list.Receive()), S_OK);
    ASSERT_EQ(engine->FindConnectionPoint(IDxEngineEventSink::kIid, events.Receive()), S_OK);
    uint32_t ca = 0, cb = 0, ce = 0;
    ASSERT_EQ(list->Advise(static_cast<IDxEngineListSink*>(a.Get()), &ca), S_OK);
    ASSERT_EQ(list->Advise(static_cast<IDxEngineListSink*>(b.Get()), &cb), S_OK);
    ASSERT_EQ(events->Advise(static_cast<IDxEngineEventSink*>(a.Get()), &ce), S_OK);
    auto amp = AddPlugin(engine.Get(), "ladspa:amp.so:amp_mono");
    amp->SetEnabled(kComTrue);  // event 6: event sinks only
    EXPECT_EQ(log, (std::vector<std::string>{"a changed", "b changed", "a 3,0", "a 6,0"}));
    log.clear();
    EXPECT_EQ(list->Unadvise(ca), S_OK);
    EXPECT_EQ(list->Unadvise(ca), CONNECT_E_NOCONNECTION);
    ComPtr<IDxPluginList> plugins;
    engine->GetPluginList(plugins.Receive());
    plugins->Clear();  // disables (swallowed in the batch), then event 1
    EXPECT_EQ(log, (std::vector<std::string>{"b changed", "a 1,0"}));
    ComPtr<IConnectionPoint> third;
    EXPECT_EQ(engine->ConnectionPointAt(2, third.Receive()), S_FALSE);
    events->Unadvise(ce);
    list->Unadvise(cb);
}
