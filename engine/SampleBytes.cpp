// engine/SampleBytes.cpp — encodes the changed samples of a stretch over its bytes.
#include "SampleBytes.h"

#include "WaveBuffer.h"

#include <cstring>
#include <vector>

void EncodeChangedSamples(CWaveBuffer& codec, int32_t* samples, int count, uint8_t* raw,
                          const std::function<bool(int index)>& changed)
{
    const int bytesPerSample = codec.GetBytesPerSample();
    if (count <= 0 || bytesPerSample <= 0) return;
    std::vector<uint8_t> encoded(size_t(count) * size_t(bytesPerSample));
    codec.SamplesToRaw(encoded.data(), int(encoded.size()), 0, codec.GetBitsPerSample(), samples,
                       codec.GetFormatTag());
    for (int i = 0; i < count; ++i) {
        if (!changed(i)) continue;
        const size_t at = size_t(i) * size_t(bytesPerSample);
        std::memcpy(raw + at, encoded.data() + at, size_t(bytesPerSample));
    }
}
