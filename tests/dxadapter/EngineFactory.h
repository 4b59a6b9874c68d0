// tests/dxadapter/EngineFactory.h — stream formats, and a plug-in engine over 16-bit stereo at
// 44.1 kHz with the LADSPA monikers registered, as the adapter tests start from.
#pragma once
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaMoniker.h"

// A 44.1 kHz stream of that format tag (1 PCM, 3 float), sample width and channel count.
inline ComPtr<IStreamingParams> StreamingFormat(int tag, int bits, int channels,
                                                int bufferBytes = 16384)
{
    return ComPtr<IStreamingParams>::Adopt(
        TStdStreamingParams::Create(tag, 44100, bits, channels, bufferBytes));
}

inline ComPtr<IStreamingParams> StreamingFormat(int bufferBytes = 32768)
{
    return StreamingFormat(1, 16, 2, bufferBytes);
}

inline ComPtr<TDxPluginEngine> NewEngine(int bufferBytes = 32768)
{
    RegisterLadspaMonikers();
    auto format = StreamingFormat(bufferBytes);
    return ComPtr<TDxPluginEngine>::Adopt(new TDxPluginEngine(format.Get()));
}
