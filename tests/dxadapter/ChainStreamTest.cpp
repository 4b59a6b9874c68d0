// tests/dxadapter/ChainStreamTest.cpp — the engine stream and the list stream: their exact
// bytes, round trips, damaged and foreign streams, and chain files that are never left half
// written.
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "dxadapter/ladspa/LadspaObject.h"
#include "tests/dxadapter/EngineFactory.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

namespace {

ComPtr<IDxPlugin> Entry(IDxPluginEngine* engine, int index)
{
    ComPtr<IDxPluginList> list;
    engine->GetPluginList(list.Receive());
    ComPtr<IDxPlugin> entry;
    list->GetPlugin(entry.Receive(), index);
    return entry;
}

int32_t Add(IDxPluginEngine* engine, const std::string& name)
{
    ComPtr<IDxPluginList> list;
    engine->GetPluginList(list.Receive());
    return list->Add(ParseMonikerDisplayName(name, nullptr).Get());
}

int32_t Count(IDxPluginEngine* engine)
{
    ComPtr<IDxPluginList> list;
    engine->GetPluginList(list.Receive());
    return list->GetCount();
}

std::vector<float>& Values(IDxPlugin* entry)
{
    ComPtr<IUnknown> filter;
    entry->GetFilter(filter.Receive());
    return static_cast<TLadspaObject*>(filter.Get())->Filter().Runner().Values();
}

std::string Saved(TDxPluginEngine* engine)
{
    auto stream = ComPtr<IStream>::Adopt(CreateMemoryStream());
    EXPECT_EQ(engine->Save(stream.Get(), kComFalse), S_OK);
    return MemoryStreamBytes(stream.Get());
}

std::string Le(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes += char(w >> (8 * i));
    return bytes;
}

const std::string kAmp = "ladspa:amp.so:amp_mono";

}  // namespace

TEST(ChainStream, TheBytesOfAnEngineWithOneAmplifier)
{
    auto engine = NewEngine();
    EXPECT_EQ(Saved(engine.Get()), Le({1001, 0, 2001}));
    ASSERT_EQ(Add(engine.Get(), kAmp), 0);
    Entry(engine.Get(), 0)->SetEnabled(kComTrue);
    engine->SetBypass(kComTrue);
    const std::string state = Le({1048, 0, 0x3F800000});  // unique ID, control 0 = 1.0f
    const std::string record = Le({0xFFFFFFFF, uint32_t(kAmp.size())}) + kAmp + state;
    EXPECT_EQ(Saved(engine.Get()), Le({1001, 0xFFFFFFFF, 2001, uint32_t(record.size())}) + record);
    uint64_t size = 0;
    ASSERT_EQ(engine->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size, Saved(engine.Get()).size());
}

TEST(ChainStream, ARoundTripKeepsTheListTheEnabledEntriesTheControlsAndBypass)
{
    auto engine = NewEngine();
    Add(engine.Get(), kAmp);
    Add(engine.Get(), "ladspa:delay.so:delay_5s");
    Values(Entry(engine.Get(), 0).Get())[0] = 0.3f;
    Entry(engine.Get(), 0)->SetEnabled(kComTrue);
    engine->SetBypass(kComTrue);
    const std::string bytes = Saved(engine.Get());

    auto copy = NewEngine();
    auto stream = ComPtr<IStream>::Adopt(CreateMemoryStream(bytes));
    ASSERT_EQ(copy->Load(stream.Get()), S_OK);
    ASSERT_EQ(Count(copy.Get()), 2);
    EXPECT_TRUE(FromComBool(Entry(copy.Get(), 0)->GetEnabled()));
    EXPECT_FALSE(FromComBool(Entry(copy.Get(), 1)->GetEnabled()));
    EXPECT_FLOAT_EQ(Values(Entry(copy.Get(), 0).Get())[0], 0.3f);
    EXPECT_TRUE(FromComBool(copy->GetBypass()));
    EXPECT_EQ(Saved(copy.Get()), bytes);
}

TEST(ChainStream, DamagedListStreamsLoadWhatTheyCanAndNeverReadPastTheirEnd)
{
    auto engine = NewEngine();
    Add(engine.Get(), kAmp);
    Add(engine.Get(), kAmp);
    Add(engine.Get(), kAmp);
    const std::string good = Saved(engine.Get());
    const size_t recordBytes = (good.size() - 12) / 3;
    std::string missing = good;  // the second record names a plug-in no longer installed
    const size_t second = 12 + recordBytes + 12;
    missing.replace(second, std::string("ladspa:amp.so").size(), "ladspa:xyz.so");

    struct Case {
        const char* name;
        std::string bytes;
        HRESULT result;
        int32_t count;
    };
    const Case cases[] = {
        {"a missing plug-in is skipped", missing, S_OK, 2},
        {"truncated in a record", good.substr(0, good.size() - 5), S_OK, 2},
        {"an oversized record length", good.substr(0, 12) + Le({0x7FFFFFFF}), S_OK, 0},
        {"a name longer than its record", good.substr(0, 12) + Le({12, 0, 1000}) + "ladspa", S_OK,
         0},
        {"not a list stream", Le({1001, 0, 2002}), E_FAIL, 0},
        {"not an engine stream", Le({1002, 0, 2001}), E_FAIL, 0},
        {"empty", "", STG_E_READFAULT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = NewEngine();
        auto stream = ComPtr<IStream>::Adopt(CreateMemoryStream(c.bytes));
        EXPECT_EQ(copy->Load(stream.Get()), c.result);
        EXPECT_EQ(Count(copy.Get()), c.count);
    }
}

TEST(ChainStream, ChainFilesReplaceWholeOrNotAtAll)
{
    const std::string path = (TestFolder() + "/chain.dxc").toStdString();
    auto engine = NewEngine();
    Add(engine.Get(), kAmp);
    ASSERT_EQ(engine->SaveChainToFile(path.c_str()), S_OK);
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    // A disk that fills during the save keeps the old file and leaves no other behind.
    for (int i = 0; i < 5; ++i) Add(engine.Get(), kAmp);
    {
        FileSizeLimit full(40);
        EXPECT_FALSE(Succeeded(engine->SaveChainToFile(path.c_str())));
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files), QStringList{"chain.dxc"});

    auto loaded = NewEngine();
    ASSERT_EQ(loaded->LoadChainFromFile(path.c_str()), S_OK);
    EXPECT_EQ(Count(loaded.Get()), 1);
    // A missing file changes nothing; a file that is not a chain leaves an empty list.
    loaded->SetBypass(kComTrue);
    EXPECT_EQ(loaded->LoadChainFromFile((path + ".none").c_str()), E_FAIL);
    EXPECT_EQ(Count(loaded.Get()), 1);
    EXPECT_TRUE(FromComBool(loaded->GetBypass()));
    QFile other(QString::fromStdString(path + ".txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a chain");
    other.close();
    EXPECT_FALSE(Succeeded(loaded->LoadChainFromFile((path + ".txt").c_str())));
    EXPECT_EQ(Count(loaded.Get()), 0);
    EXPECT_FALSE(FromComBool(loaded->GetBypass()));
}
