// engine/SampleBytes.cpp — decodes runs of file bytes into internal samples, and encodes the
// changed samples of a stretch over its bytes.
#include "SampleBytes.h"

#include "WaveBuffer.h"
#include "WaveFormat.h"

#include <algorithm>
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

// Three-byte samples four at a time: three little-endian words hold four samples, which shifts
// take apart and sign-extend, with no branch per sample; the few left over one by one.
void DecodeSamples24(const uint8_t* raw, int byteCount, int32_t* out)
{
    const int n = byteCount / 3;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8_t* p = raw + 3 * i;
        const uint32_t a = qFromLittleEndian<quint32>(p);
        const uint32_t b = qFromLittleEndian<quint32>(p + 4);
        const uint32_t c = qFromLittleEndian<quint32>(p + 8);
        out[i] = int32_t(a << 8) >> 8;
        out[i + 1] = int32_t((a >> 24) << 8 | b << 16) >> 8;
        out[i + 2] = int32_t((b >> 16) << 8 | c << 24) >> 8;
        out[i + 3] = int32_t(c) >> 8;
    }
    for (; i < n; ++i) out[i] = ReadIntSample(raw + 3 * i, 3);
}

// A sample held to [lo, hi] when Clipping; `held` gathers the bits by which any moved.
template <bool Clipping>
uint32_t HeldSample(int32_t s, int32_t lo, int32_t hi, uint32_t& held)
{
    if constexpr (!Clipping) return uint32_t(s);
    const int32_t c = std::min(std::max(s, lo), hi);
    held |= uint32_t(c ^ s);
    return uint32_t(c);
}

// Four samples go out as three little-endian words, the rest three bytes at a time.
template <bool Clipping>
bool PackRun24(const int32_t* in, int n, uint8_t* out, int32_t lo, int32_t hi)
{
    uint32_t held = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t s0 = HeldSample<Clipping>(in[i], lo, hi, held);
        const uint32_t s1 = HeldSample<Clipping>(in[i + 1], lo, hi, held);
        const uint32_t s2 = HeldSample<Clipping>(in[i + 2], lo, hi, held);
        const uint32_t s3 = HeldSample<Clipping>(in[i + 3], lo, hi, held);
        uint8_t* p = out + 3 * i;
        qToLittleEndian<quint32>((s0 & 0xFFFFFFu) | s1 << 24, p);
        qToLittleEndian<quint32>((s1 >> 8 & 0xFFFFu) | s2 << 16, p + 4);
        qToLittleEndian<quint32>((s2 >> 16 & 0xFFu) | s3 << 8, p + 8);
    }
    for (; i < n; ++i) WriteLittleEndian(out + 3 * i, HeldSample<Clipping>(in[i], lo, hi, held), 3);
    return held != 0;
}

template <bool Clipping>
bool PackRun16(const int32_t* in, int n, uint8_t* out, int32_t lo, int32_t hi)
{
    uint32_t held = 0;
    for (int i = 0; i < n; ++i)
        qToLittleEndian<quint16>(quint16(HeldSample<Clipping>(in[i], lo, hi, held) >> 8),
                                 out + 2 * i);
    return held != 0;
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
        DecodeSamples24(raw, byteCount, out);
    else if (bitsPerSample == 32)
        DecodeSamples<4, false>(raw, byteCount, out);
    return byteCount;
}

bool PackIntRun(const int32_t* in, int count, uint8_t* out, int bytes, bool clipping, int32_t lo,
                int32_t hi)
{
    if (!in || !out || count <= 0) return false;
    if (bytes == 2)
        return clipping ? PackRun16<true>(in, count, out, lo, hi)
                        : PackRun16<false>(in, count, out, lo, hi);
    if (bytes == 3)
        return clipping ? PackRun24<true>(in, count, out, lo, hi)
                        : PackRun24<false>(in, count, out, lo, hi);
    return false;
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
