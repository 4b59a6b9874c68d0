// tests/dxadapter/FxlinkExportsTest.cpp — the four exports of the real libFxlink30.so, opened
// and bound by name as the program does, and the program's wrappers around them.
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class FxlinkExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handle = dlopen(FXLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        FxlinkProcs procs;
        procs.createPluginEngine =
            reinterpret_cast<CreatePluginEngineProc>(dlsym(m_handle, "CreatePluginEngine"));
        procs.createPluginEngineEditor = reinterpret_cast<CreatePluginEngineEditorProc>(
            dlsym(m_handle, "CreatePluginEngineEditor"));
        procs.createPluginEnumerator =
            reinterpret_cast<CreatePluginEnumeratorProc>(dlsym(m_handle, "CreatePluginEnumerator"));
        procs.createStdStreamingParams = reinterpret_cast<CreateStdStreamingParamsProc>(
            dlsym(m_handle, "CreateStdStreamingParams"));
        SetFxlinkProcs(procs);
    }
    void TearDown() override
    {
        SetFxlinkProcs({});
        if (m_handle) dlclose(m_handle);
    }
    void* m_handle = nullptr;
};

TEST_F(FxlinkExports, AllFourAreExportedByName)
{
    const FxlinkProcs& p = BoundFxlinkProcs();
    EXPECT_NE(p.createPluginEngine, nullptr);
    EXPECT_NE(p.createPluginEngineEditor, nullptr);
    EXPECT_NE(p.createPluginEnumerator, nullptr);
    EXPECT_NE(p.createStdStreamingParams, nullptr);
    // Nothing but the exports is visible.
    EXPECT_EQ(dlsym(m_handle, "LiveComObjects"), nullptr);
}

TEST_F(FxlinkExports, StreamingFormatsWorkOutTheirByteRate)
{
    struct Case {
        int bits, expected;
    };
    for (const Case& c : {Case{16, 176400}, Case{24, 264600}, Case{12, 88200}}) {
        SCOPED_TRACE(c.bits);
        ComPtr<IStreamingParams> params;
        ASSERT_NE(CallCreateStdStreamingParams(params.Receive(), 1, 44100, c.bits, 2, 32768),
                  nullptr);
        EXPECT_EQ(params->GetAvgBytesPerSec(), c.expected);
        EXPECT_EQ(params->GetFormatTag(), 1);
        EXPECT_EQ(params->GetSamplesPerSec(), 44100);
        EXPECT_EQ(params->GetBitsPerSample(), c.bits);
        EXPECT_EQ(params->GetChannels(), 2);
        EXPECT_EQ(params->GetBufferSize(), 32768);
    }
}

TEST_F(FxlinkExports, AnExportReleasesWhatTheResultVariableHeld)
{
    const auto create = BoundFxlinkProcs().createStdStreamingParams;
    IStreamingParams* held = nullptr;
    create(&held, 1, 44100, 16, 2, 32768);
    ASSERT_NE(held, nullptr);
    IStreamingParams* first = held;
    first->AddRef();  // keep one to watch its count
    create(&held, 3, 48000, 32, 1, 4096);
    EXPECT_NE(held, first);
    EXPECT_EQ(first->Release(), 0u);  // the export dropped the variable's reference
    EXPECT_EQ(held->GetFormatTag(), 3);
    held->Release();
}

TEST_F(FxlinkExports, WithoutAnExportTheWrapperAnswersNil)
{
    SetFxlinkProcs({});
    ComPtr<IStreamingParams> params;
    EXPECT_EQ(CallCreateStdStreamingParams(params.Receive(), 1, 44100, 16, 2, 32768), nullptr);
    ComPtr<IDxPluginEngine> engine;
    EXPECT_EQ(CallCreatePluginEngine(engine.Receive()), nullptr);
    ComPtr<IDxPluginEnumerator> enumerator;
    EXPECT_EQ(CallCreatePluginEnumerator(enumerator.Receive(), nullptr), nullptr);
    ComPtr<IPropertyPage> editor;
    EXPECT_EQ(CallCreatePluginEngineEditor(editor.Receive(), 0), nullptr);
}

// A host's classification cache that includes every plug-in and counts its questions.
class IncludeAllCache final : public CComObjectCount, public IPluginEnumeratorCache {
public:
    COM_OBJECT_IUNKNOWN(IncludeAllCache, IPluginEnumeratorCache)
    void Clear() override {}
    int32_t GetClass(IMoniker*) override
    {
        ++asked;
        return 1;
    }
    void SetClass(IMoniker*, int32_t) override { ++stored; }
    int asked = 0, stored = 0;
};

TEST_F(FxlinkExports, TheEditorAndTheEnumeratorAnswerThroughTheExports)
{
    ComPtr<IPropertyPage> editor;
    ASSERT_NE(CallCreatePluginEngineEditor(editor.Receive(), 0), nullptr);
    auto properties = editor.As<IEditorControlProperties>();
    ASSERT_TRUE(properties);
    VARIANT caption;
    ASSERT_EQ(properties->GetProperty("Window", "Caption", &caption), S_OK);
    ASSERT_EQ(caption.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(caption.bstrVal), u"DX Plug-Ins");
    VariantClear(&caption);
    editor.Reset();

    auto cache = ComPtr<IncludeAllCache>::Adopt(new IncludeAllCache);
    ComPtr<IDxPluginEnumerator> enumerator;
    ASSERT_NE(CallCreatePluginEnumerator(enumerator.Receive(), cache.Get()), nullptr);
    EXPECT_GT(enumerator->GetCount(), 0);
    EXPECT_EQ(cache->asked, enumerator->GetCount());  // every candidate asked, all included
    EXPECT_EQ(cache->stored, 0);
}

}  // namespace
