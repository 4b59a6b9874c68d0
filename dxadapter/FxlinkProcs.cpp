// dxadapter/FxlinkProcs.cpp — the four exports of libFxlink30.so. Each stores its result as an
// interface assignment into the caller's variable. Engine, editor and enumerator catch every
// exception of their construction and leave nil; the streaming format catches nothing, but
// nothing it does can throw other than running out of memory.
#include "DxPlgEngineIntf.h"
#include "DxPluginEngine.h"
#include "StdStreamingParams.h"
#include "ladspa/LadspaMoniker.h"

#include <mutex>

#define FXLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs a construction that may throw; nil is left in *result when it does.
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
    static std::once_flag monikers;
    StoreCaught<IDxPluginEngine>(result, []() -> IDxPluginEngine* {
        std::call_once(monikers, RegisterLadspaMonikers);
        ComPtr<IStreamingParams> format =
            ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 32768));
        return new TDxPluginEngine(format.Get());
    });
}

// The editor and the enumerator are not part of this library yet: their exports answer nil,
// which the program treats as those plug-in features being unavailable.

FXLINK_EXPORT void CreatePluginEngineEditor(IPropertyPage** result, uint8_t /*addModal*/)
{
    StoreCaught<IPropertyPage>(result, []() -> IPropertyPage* { return nullptr; });
}

FXLINK_EXPORT void CreatePluginEnumerator(IDxPluginEnumerator** result,
                                          IPluginEnumeratorCache* /*cache*/)
{
    StoreCaught<IDxPluginEnumerator>(result, []() -> IDxPluginEnumerator* { return nullptr; });
}
