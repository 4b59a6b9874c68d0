// dxadapter/DxPlgEngineIntf.cpp — the program's binding of the adapter library's exports.
#include "DxPlgEngineIntf.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"
#include "platform/com/TaskMemory.h"

namespace {

FxlinkProcs g_procs;

// Calls a bound export into *out; nil stays when it is not bound. An interface stored before an
// exception escaped is released, so the exception leaves no reference behind.
template <class I, class Proc, class... Args>
I* CallExport(Proc proc, I** out, Args... args)
{
    StoreNewInterface<I>(out, nullptr);  // what the variable held is released, not leaked
    if (!proc) return nullptr;
    try {
        proc(out, args...);
    } catch (...) {
        if (I* stored = *out) {
            *out = nullptr;
            stored->Release();
        }
        throw;
    }
    return *out;
}

}  // namespace

void SetFxlinkProcs(const FxlinkProcs& procs)
{
    g_procs = procs;
}

const FxlinkProcs& BoundFxlinkProcs()
{
    return g_procs;
}

IDxPluginEngine* CallCreatePluginEngine(IDxPluginEngine** out)
{
    return CallExport(g_procs.createPluginEngine, out);
}

IPropertyPage* CallCreatePluginEngineEditor(IPropertyPage** out, uint8_t addModal)
{
    return CallExport(g_procs.createPluginEngineEditor, out, addModal);
}

IDxPluginEnumerator* CallCreatePluginEnumerator(IDxPluginEnumerator** out,
                                                IPluginEnumeratorCache* cache)
{
    return CallExport(g_procs.createPluginEnumerator, out, cache);
}

IStreamingParams* CallCreateStdStreamingParams(IStreamingParams** out, int32_t formatTag,
                                               int32_t samplesPerSec, int32_t bitsPerSample,
                                               int32_t channels, int32_t bufferBytes)
{
    return CallExport(g_procs.createStdStreamingParams, out, formatTag, samplesPerSec,
                      bitsPerSample, channels, bufferBytes);
}

std::string GetMonikerDisplayName(IMoniker* moniker, IBindCtx* context)
{
    char16_t* name = nullptr;
    if (!moniker || !Succeeded(moniker->GetDisplayName(context, nullptr, &name)) || !name)
        return {};
    const std::string text = ToNarrow(name);
    CoTaskMemFree(name);
    return text;
}

std::string ReadMonikerProperty(IMoniker* moniker, const char16_t* name, IBindCtx* context)
{
    ComPtr<IPropertyBag> bag;
    if (!moniker ||
        !Succeeded(moniker->BindToStorage(context, nullptr, IPropertyBag::kIid,
                                          reinterpret_cast<void**>(bag.Receive()))) ||
        !bag)
        return {};
    VARIANT value;
    std::string text;
    if (Succeeded(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
        text = ToNarrow(value.bstrVal);
    VariantClear(&value);
    return text;
}
