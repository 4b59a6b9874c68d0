// Fuzzed bytes as a plug-in chain (engine stream with its list stream and plug-in states, as a
// chain file holds them) and as one plug-in's state image: loading never reads outside the
// bytes, and a chain that loaded saves and loads again to the same bytes.
#include "FuzzSupport.h"

#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "dxadapter/ladspa/LadspaObject.h"

#include <string>

namespace {

ComPtr<TDxPluginEngine> NewEngine()
{
    auto format =
        ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 4096));
    return ComPtr<TDxPluginEngine>::Adopt(new TDxPluginEngine(format.Get()));
}

std::string SaveOf(TDxPluginEngine* engine)
{
    auto stream = ComPtr<IStream>::Adopt(CreateMemoryStream());
    FuzzCheck(engine->Save(stream.Get(), kComFalse) == S_OK, "a loaded chain saves");
    return MemoryStreamBytes(stream.Get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterLadspaMonikers(), true);
    (void)registered;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    auto engine = NewEngine();
    auto stream = ComPtr<IStream>::Adopt(CreateMemoryStream(bytes));
    if (Succeeded(engine->Load(stream.Get()))) {
        const std::string saved = SaveOf(engine.Get());
        auto again = NewEngine();
        auto copy = ComPtr<IStream>::Adopt(CreateMemoryStream(saved));
        FuzzCheck(Succeeded(again->Load(copy.Get())), "a saved chain loads");
        FuzzCheck(SaveOf(again.Get()) == saved, "a chain saves to the same bytes twice");
    }

    auto amp = ComPtr<TLadspaObject>::Adopt(TLadspaObject::Create("ladspa:amp.so:amp_mono"));
    if (amp) {
        auto state = ComPtr<IStream>::Adopt(CreateMemoryStream(bytes));
        amp->Load(state.Get());
    }
    return 0;
}
