// engine/SampleBytes.cpp — decodes runs of file bytes into internal samples, and encodes the
// changed samples of a stretch over its bytes.
#include "SampleBytes.h"

#include "WaveBuffer.h"
#include "WaveFormat.h"

#include <cstring>
#include <vector>

namespace {

// The whole samples of byteCount bytes of `Bytes`-byte samples into the internal form.
template <int Bytes, bool IsFloat>
void DecodeSamples(const uint8_t* raw, int byteCount, int32_t* out)
{
    for (int i = 0, n = byteCount / Bytes; i < n; ++i)
        out[i] = ReadInternalSample(raw + Bytes * i, Bytes, IsFloat);
}

}  // namespace

int RawToSamples(const uint8_t* raw, int byteCount, int bitsPerSample, int32_t* out, int formatTag)
{
    if (!raw || !out || byteCount <= 0) return byteCount;
    if (formatTag == kWaveFormatFloat)
        DecodeSamples<4, true>(raw, byteCount, out);
    else if (bitsPerSample == 8)
        DecodeSamples<1, false>(raw, byteCount, out);
    else if (bitsPerSample == 16)
        DecodeSamples<2, false>(raw, byteCount, out);
    else if (bitsPerSample == 20 || bitsPerSample == 24)
        DecodeSamples<3, false>(raw, byteCount, out);
    else if (bitsPerSample == 32)
        DecodeSamples<4, false>(raw, byteCount, out);
    return byteCount;
}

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
