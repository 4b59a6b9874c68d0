// dxadapter/exports/FxlinkProcs.cpp — the four exports of libFxlink30.so. Each stores its result as
// an interface assignment into the caller's variable. Engine, editor and enumerator catch every
// exception of their construction and leave nil; the streaming format catches nothing, but
// nothing it does can throw other than running out of memory.
#include "dxadapter/DxPlgEngineIntf.h"
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/PluginEnumerator.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/editor/DxPlgEditor.h"
#include "dxadapter/editor/LadspaPage.h"
#include "dxadapter/ladspa/LadspaMoniker.h"

#include <QApplication>

#include <mutex>

#define FXLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs a construction that may throw; nil is left in *result when it does.
void RegisterLibraryClassesOnce()
{
    static std::once_flag monikers;
    std::call_once(monikers, [] {
        RegisterLadspaMonikers();
        TLadspaPage::Register();
    });
}

template <class I, class Make>
void StoreCaught(I** result, Make make)
{
    try {
        StoreNewInterface<I>(result, make());
    } catch (...) {
        StoreNewInterface<I>(result, nullptr);
    }
}

}  // namespace

FXLINK_EXPORT void CreateStdStreamingParams(IStreamingParams** result, int32_t formatTag,
                                            int32_t samplesPerSec, int32_t bitsPerSample,
                                            int32_t channels, int32_t bufferBytes)
{
    StoreNewInterface<IStreamingParams>(
        result, TStdStreamingParams::Create(formatTag, samplesPerSec, bitsPerSample, channels,
                                            bufferBytes));
}

// A new engine: the default format (integer PCM, 44.1 kHz, 16 bits, stereo, 32768-byte
// buffers), a running graph, an empty list.
FXLINK_EXPORT void CreatePluginEngine(IDxPluginEngine** result)
{
    StoreCaught<IDxPluginEngine>(result, []() -> IDxPluginEngine* {
        RegisterLibraryClassesOnce();
        ComPtr<IStreamingParams> format =
            ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 32768));
        return new TDxPluginEngine(format.Get());
    });
}

// A new chain editor; it needs the host's QApplication (nil without one). `addModal`: the
// insert dialog opens modally.
FXLINK_EXPORT void CreatePluginEngineEditor(IPropertyPage** result, uint8_t addModal)
{
    StoreCaught<IPropertyPage>(result, [addModal]() -> IPropertyPage* {
        RegisterLibraryClassesOnce();
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
        return static_cast<IPropertyPage*>(new TDxPlgEditor(addModal != 0));
    });
}

// A new enumerator over `cache` (nil: the registry cache); enumeration has run.
FXLINK_EXPORT void CreatePluginEnumerator(IDxPluginEnumerator** result,
                                          IPluginEnumeratorCache* cache)
{
    StoreCaught<IDxPluginEnumerator>(result, [cache]() -> IDxPluginEnumerator* {
        RegisterLibraryClassesOnce();
        ComPtr<TPluginEnumerator> made = ComPtr<TPluginEnumerator>::Adopt(new TPluginEnumerator);
        made->SetCache(cache);
        return made.Detach();
    });
}
