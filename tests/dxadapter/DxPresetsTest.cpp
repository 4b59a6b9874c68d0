// tests/dxadapter/DxPresetsTest.cpp — presets of real plug-ins kept as values or as files either
// side of 256 bytes, names ignoring case, factory presets of the in-tree plug-in, a save that
// fails keeping the old preset, and chains appended to a list.
#include "TestPlugin.h"
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/Registry.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "dxadapter/ladspa/LadspaObject.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class DxPresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryFolder(TestFolder() + "/config");
        SetLibraryDataFolder(TestFolder() + "/data");
        RegisterLadspaMonikers();
        auto format =
            ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 32768));
        m_engine = ComPtr<TDxPluginEngine>::Adopt(new TDxPluginEngine(format.Get()));
        m_engine->GetPluginList(m_list.Receive());
    }
    void TearDown() override
    {
        m_list.Reset();
        m_engine.Reset();
        SetRegistryFolder({});
        SetLibraryDataFolder({});
    }
    ComPtr<IDxPlugin> Add(IMoniker* moniker)
    {
        const int32_t index = m_list->Add(moniker);
        ComPtr<IDxPlugin> entry;
        m_list->GetPlugin(entry.Receive(), index);
        return entry;
    }
    ComPtr<IDxPlugin> Add(const char* name)
    {
        return Add(ParseMonikerDisplayName(name, nullptr).Get());
    }
    static ComPtr<IDxPresets> Presets(IUnknown* owner)
    {
        ComPtr<IDxPresets> presets;
        owner->QueryInterface(IDxPresets::kIid, reinterpret_cast<void**>(presets.Receive()));
        return presets;
    }
    static std::vector<float>& Values(IDxPlugin* entry)
    {
        ComPtr<IUnknown> filter;
        entry->GetFilter(filter.Receive());
        return static_cast<TLadspaObject*>(filter.Get())->Filter().Runner().Values();
    }
    static std::string Name(IDxPresets* presets, int32_t index, int32_t max = 256)
    {
        std::vector<char> buffer(size_t(max) + 1, 'x');
        EXPECT_EQ(presets->GetName(index, buffer.data(), max), 0);
        return buffer.data();
    }
    static QStringList DataFiles(const char* pattern)
    {
        return QDir(TestFolder() + "/data").entryList({pattern}, QDir::Files);
    }

    ComPtr<TDxPluginEngine> m_engine;
    ComPtr<IDxPluginList> m_list;
};

TEST_F(DxPresets, ImagesUpTo256BytesAreValuesLargerOnesFilesThatDeleteRemoves)
{
    struct Case {
        const char* plugin;
        RegistryValue::Type stored;
    };
    // gong: 27 controls, a 220-byte image; hermes filter: 52 controls, 420 bytes.
    for (const Case& c : {Case{"ladspa:gong_1424.so:gong", RegistryValue::Binary},
                          Case{"ladspa:hermes_filter_1200.so:hermesFilter", RegistryValue::Text}}) {
        SCOPED_TRACE(c.plugin);
        ComPtr<IDxPlugin> entry = Add(c.plugin);
        ASSERT_TRUE(entry);
        ComPtr<IDxPresets> presets = Presets(entry.Get());
        ASSERT_TRUE(presets);
        EXPECT_EQ(presets->GetCount(), 0);
        Values(entry.Get())[3] = 0.25f;
        EXPECT_EQ(presets->Save("Warm Room"), kComTrue);
        ComPtr<IMoniker> moniker;
        entry->GetMoniker(moniker.Receive());
        const TRegistryKey key(
            RegistryHive::CurrentUser,
            QString(kPresetsKey) + QString::fromStdString(GetMonikerKey(moniker.Get(), nullptr)));
        const RegistryValue value = key.Read("warm room");
        EXPECT_EQ(value.type, c.stored);
        if (c.stored == RegistryValue::Text) {
            EXPECT_TRUE(
                QRegularExpression(R"(/data/Preset[0-9A-F]{8}\.dxp$)").match(value.text).hasMatch())
                << value.text.toStdString();
            EXPECT_TRUE(QFile::exists(value.text));
        }
        Values(entry.Get())[3] = 0.75f;
        EXPECT_EQ(presets->Exists("WARM room"), kComTrue);
        EXPECT_EQ(presets->LoadByName("warm ROOM"), kComTrue);
        EXPECT_EQ(Values(entry.Get())[3], 0.25f);
        EXPECT_EQ(presets->LoadByName("cold room"), kComFalse);

        ASSERT_EQ(presets->GetCount(), 1);
        EXPECT_EQ(presets->Delete(0), kComTrue);
        EXPECT_EQ(presets->GetCount(), 0);
        EXPECT_EQ(key.Read("Warm Room").type, RegistryValue::Missing);
        if (c.stored == RegistryValue::Text) {
            EXPECT_FALSE(QFile::exists(value.text));
        }
        m_list->Clear();
    }
    EXPECT_TRUE(DataFiles("*").isEmpty());
}

TEST_F(DxPresets, SavingOverAFilePresetLeavesOneFileAndAFailedSaveKeepsTheOld)
{
    ComPtr<IDxPlugin> entry = Add("ladspa:hermes_filter_1200.so:hermesFilter");
    ComPtr<IDxPresets> presets = Presets(entry.Get());
    Values(entry.Get())[0] = 0.5f;
    ASSERT_EQ(presets->Save("Keep"), kComTrue);
    Values(entry.Get())[0] = 0.6f;
    ASSERT_EQ(presets->Save("KEEP"), kComTrue);
    EXPECT_EQ(DataFiles("*.dxp").size(), 1);
    EXPECT_EQ(presets->GetCount(), 1);

    // The data folder cannot take a new file (a plain file stands where it should be): the
    // save fails and the old image stays.
    QFile blocker(TestFolder() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetLibraryDataFolder(TestFolder() + "/blocked/data");
    Values(entry.Get())[0] = 0.9f;
    EXPECT_EQ(presets->Save("Keep"), kComFalse);
    EXPECT_EQ(presets->GetCount(), 1);
    EXPECT_EQ(DataFiles("*.dxp").size(), 1);
    EXPECT_EQ(presets->LoadByName("keep"), kComTrue);
    EXPECT_EQ(Values(entry.Get())[0], 0.6f);
}

TEST_F(DxPresets, FactoryPresetsComeFirstAndCannotBeReplaced)
{
    ComPtr<IDxPlugin> entry = Add(TestPluginMoniker("presets").Get());
    ComPtr<IDxPresets> presets = Presets(entry.Get());
    ComPtr<IUnknown> filter;
    entry->GetFilter(filter.Receive());
    TestPluginValue(filter.Get()) = 7;
    ASSERT_EQ(presets->Save("Mine"), kComTrue);

    EXPECT_EQ(presets->Delete(1), kComFalse);     // a factory preset stays
    EXPECT_EQ(presets->Save("room"), kComFalse);  // and cannot be overwritten
    EXPECT_EQ(TestPluginValue(filter.Get()), 7);
    EXPECT_EQ(presets->Load(1), kComTrue);  // selects factory preset 1
    EXPECT_EQ(TestPluginValue(filter.Get()), 101);
    EXPECT_EQ(presets->Load(3), kComTrue);  // the user preset after the three
    EXPECT_EQ(TestPluginValue(filter.Get()), 7);
    EXPECT_EQ(presets->LoadByName("PLATE"), kComTrue);
    EXPECT_EQ(TestPluginValue(filter.Get()), 102);

    ASSERT_EQ(presets->GetCount(), 4);
    EXPECT_EQ(Name(presets.Get(), 0), "Hall");
    EXPECT_EQ(Name(presets.Get(), 2), "Plate");
    EXPECT_EQ(Name(presets.Get(), 3), "Mine");
    EXPECT_EQ(Name(presets.Get(), 2, 3), "Pla");  // at most the maximum, then a zero
    EXPECT_EQ(presets->Delete(3), kComTrue);
    EXPECT_EQ(presets->GetCount(), 3);
}

TEST_F(DxPresets, AnImageWhoseSizeIsUnknownIsStoredAsAValue)
{
    ComPtr<IDxPlugin> entry = Add(TestPluginMoniker("nosize").Get());
    ComPtr<IDxPresets> presets = Presets(entry.Get());
    ASSERT_EQ(presets->Save("Small"), kComTrue);
    EXPECT_TRUE(DataFiles("*").isEmpty());
    ComPtr<IMoniker> moniker;
    entry->GetMoniker(moniker.Receive());
    const TRegistryKey key(
        RegistryHive::CurrentUser,
        QString(kPresetsKey) + QString::fromStdString(GetMonikerKey(moniker.Get(), nullptr)));
    EXPECT_EQ(key.Read("Small").type, RegistryValue::Binary);
}

TEST_F(DxPresets, ChainsLoadAfterThePluginsAlreadyListed)
{
    Add("ladspa:amp.so:amp_mono")->SetEnabled(kComTrue);
    Add("ladspa:delay.so:delay_5s");
    ComPtr<IDxPresets> chains = Presets(m_list.Get());
    ASSERT_TRUE(chains);
    EXPECT_EQ(chains->Save("Two"), kComTrue);
    EXPECT_EQ(DataFiles("Chain*.dxc").size(), 0);  // a small chain is a value
    Add("ladspa:hermes_filter_1200.so:hermesFilter");
    EXPECT_EQ(chains->Save("Three"), kComTrue);  // 420 bytes of state: a file
    EXPECT_EQ(DataFiles("Chain*.dxc").size(), 1);

    EXPECT_EQ(chains->LoadByName("two"), kComTrue);
    ASSERT_EQ(m_list->GetCount(), 5);
    ComPtr<IDxPlugin> fourth;
    m_list->GetPlugin(fourth.Receive(), 3);
    EXPECT_EQ(fourth->GetEnabled(), kComTrue);
    ComPtr<IMoniker> moniker;
    fourth->GetMoniker(moniker.Receive());
    EXPECT_EQ(GetMonikerDisplayName(moniker.Get(), nullptr), "ladspa:amp.so:amp_mono");

    ASSERT_EQ(chains->GetCount(), 2);
    const int32_t three = Name(chains.Get(), 0) == "Three" ? 0 : 1;
    EXPECT_EQ(chains->Delete(three), kComTrue);
    EXPECT_EQ(DataFiles("*.dxc").size(), 0);
    EXPECT_EQ(chains->Exists("THREE"), kComFalse);
}

}  // namespace
