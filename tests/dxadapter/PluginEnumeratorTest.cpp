// tests/dxadapter/PluginEnumeratorTest.cpp — the plug-in enumerator over a small LADSPA folder
// and filters registered by the test: a cache that answers spares every creation, classification
// keeps plug-ins that name a page, excluded classes stay out, and the registry cache remembers
// until it is cleared.
#include "TestPlugin.h"
#include "dxadapter/PluginEnumerator.h"
#include "dxadapter/PluginList.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "platform/com/ClassRegistry.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>

namespace {

// A host cache that answers one class for every plug-in (0: unknown) and counts its calls.
class CountingCache final : public CComObjectCount, public IPluginEnumeratorCache {
public:
    explicit CountingCache(int32_t answer) : m_answer(answer) {}
    COM_OBJECT_IUNKNOWN(CountingCache, IPluginEnumeratorCache)
    void Clear() override { stored.clear(); }
    int32_t GetClass(IMoniker* plugin) override
    {
        ++asked;
        const auto found = stored.find(GetMonikerDisplayName(plugin, nullptr));
        return found != stored.end() ? found->second : m_answer;
    }
    void SetClass(IMoniker* plugin, int32_t pluginClass) override
    {
        stored[GetMonikerDisplayName(plugin, nullptr)] = pluginClass;
    }
    std::map<std::string, int32_t> stored;
    int asked = 0;

private:
    int32_t m_answer;
};

constexpr GUID kPagesFilter = MakeGuid("{7E570000-0000-4000-8000-0000000000A1}");
constexpr GUID kNoPagesFilter = MakeGuid("{7E570000-0000-4000-8000-0000000000A2}");
constexpr GUID kExcludedFilter = MakeGuid("{F8388A40-D5BB-11D0-BE5A-0080C706568E}");

class PluginEnumerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryFolder(TestFolder() + "/config");
        RegisterLadspaMonikers();
        // A plug-in folder of our own: an amplifier pair, a plug-in without controls, generators.
        const QString folder = TestFolder() + "/ladspa";
        QDir().mkpath(folder);
        for (const char* file : {"amp.so", "inv_1429.so", "sine.so"})
            QFile::link(QString("/usr/lib/ladspa/") + file, folder + '/' + file);
        m_oldPath = qgetenv("LADSPA_PATH");
        qputenv("LADSPA_PATH", folder.toLocal8Bit());
        RegisterComClass(kPagesFilter, ClassKind::AudioFilter, "Test pages",
                         [] { return MakeTestPlugin("pages"); });
        RegisterComClass(kNoPagesFilter, ClassKind::AudioFilter, "Test no pages",
                         [] { return MakeTestPlugin("nopages"); });
        RegisterComClass(kExcludedFilter, ClassKind::AudioFilter, "Test excluded",
                         [] { return MakeTestPlugin("excluded"); });
    }
    void TearDown() override
    {
        for (const GUID& g : {kPagesFilter, kNoPagesFilter, kExcludedFilter}) UnregisterComClass(g);
        qputenv("LADSPA_PATH", m_oldPath);
        SetRegistryFolder({});
    }
    static std::vector<std::string> Listed(IDxPluginEnumerator* e)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < e->GetCount(); ++i) {
            ComPtr<IMoniker> m;
            e->GetMoniker(m.Receive(), i);
            names.push_back(GetMonikerDisplayName(m.Get(), nullptr));
        }
        return names;
    }
    static ComPtr<TPluginEnumerator> Enumerate(IPluginEnumeratorCache* cache)
    {
        auto e = ComPtr<TPluginEnumerator>::Adopt(new TPluginEnumerator);
        e->SetCache(cache);
        return e;
    }
    QByteArray m_oldPath;
};

const std::string kPages = "clsid:{7E570000-0000-4000-8000-0000000000A1}";
const std::string kNoPages = "clsid:{7E570000-0000-4000-8000-0000000000A2}";
const std::string kExcluded = "clsid:{F8388A40-D5BB-11D0-BE5A-0080C706568E}";

TEST_F(PluginEnumerator, ACacheThatIncludesEverythingListsAllWithoutMakingAny)
{
    auto cache = ComPtr<CountingCache>::Adopt(new CountingCache(kClassInclude));
    const int made = TestPluginsMade();
    auto e = Enumerate(cache.Get());
    const std::vector<std::string> expected = {"ladspa:amp.so:amp_mono",
                                               "ladspa:amp.so:amp_stereo",
                                               "ladspa:inv_1429.so:inv",
                                               "ladspa:sine.so:sine_faac",
                                               "ladspa:sine.so:sine_fcaa",
                                               kPages,
                                               kNoPages,
                                               kExcluded};
    EXPECT_EQ(
        Listed(e.Get()),
        expected);  // media objects first; generators without an audio input are no candidates
    EXPECT_EQ(TestPluginsMade(), made);
    EXPECT_TRUE(cache->stored.empty());
    ComPtr<IPluginEnumeratorCache> inUse;
    e->GetCache(inUse.Receive());
    EXPECT_EQ(inUse.Get(), cache.Get());
}

TEST_F(PluginEnumerator, ClassifiesByPagesAndKeepsExcludedClassesOut)
{
    auto cache = ComPtr<CountingCache>::Adopt(new CountingCache(kClassUnknown));
    const int made = TestPluginsMade();
    auto e = Enumerate(cache.Get());
    const std::vector<std::string> expected = {"ladspa:amp.so:amp_mono", "ladspa:amp.so:amp_stereo",
                                               "ladspa:sine.so:sine_faac",
                                               "ladspa:sine.so:sine_fcaa", kPages};
    EXPECT_EQ(Listed(e.Get()), expected);
    // clang-format off
    const std::map<std::string, int32_t> classes = {
        {"ladspa:amp.so:amp_mono", 1}, {"ladspa:amp.so:amp_stereo", 1},
        {"ladspa:inv_1429.so:inv", 2},  // no control inputs: no page
        {"ladspa:sine.so:sine_faac", 1}, {"ladspa:sine.so:sine_fcaa", 1},
        {kPages, 1}, {kNoPages, 2}, {kExcluded, 2}};
    // clang-format on
    EXPECT_EQ(cache->stored, classes);
    EXPECT_EQ(TestPluginsMade(), made + 2);  // the excluded class is never made
}

TEST_F(PluginEnumerator, TheRegistryCacheRemembersUntilCleared)
{
    auto cache = ComPtr<TRegistryEnumeratorCache>::Adopt(new TRegistryEnumeratorCache);
    const int before = TestPluginsMade();
    auto e = Enumerate(cache.Get());
    EXPECT_EQ(TestPluginsMade(), before + 2);
    EXPECT_EQ(e->GetCount(), 5);
    e->SetCache(cache.Get());
    EXPECT_EQ(TestPluginsMade(), before + 2);  // every class came from the cache
    EXPECT_EQ(e->GetCount(), 5);
    ComPtr<IMoniker> excluded = ParseMonikerDisplayName(kExcluded, nullptr);
    EXPECT_EQ(cache->GetClass(excluded.Get()), kClassExclude);

    cache->Clear();
    EXPECT_EQ(cache->GetClass(excluded.Get()), kClassUnknown);
    e->SetCache(cache.Get());
    EXPECT_EQ(TestPluginsMade(), before + 4);
}

TEST_F(PluginEnumerator, APluginWithoutClassIdIsCachedUnderItsDisplayName)
{
    auto cache = ComPtr<TRegistryEnumeratorCache>::Adopt(new TRegistryEnumeratorCache);
    ComPtr<IMoniker> nameless = TestPluginMoniker("nameless");
    EXPECT_EQ(ClassifyPlugin(nameless.Get()), kClassInclude);
    cache->SetClass(nameless.Get(), kClassInclude);
    const TVRegistry registry(RegistryHive::LocalMachine, "Software\\DirectShow");
    EXPECT_EQ(registry.ReadInteger("DxEngineCache\\Classifications\\testplugin:nameless", 0), 1);
}

}  // namespace
