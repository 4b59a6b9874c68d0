// engine/SampleBytes.h — samples in a file's bytes: reading one sample in the file's own
// encoding, and writing changed samples back. Samples are little-endian; 8-bit data is unsigned
// around 128, 3-byte data (20 and 24 bits) sign-extended, 4-byte data a 32-bit integer or an
// IEEE float. The engine works on a 24-bit internal form, which cannot hold every 32-bit integer
// or float value: an edit that changes some samples of a stretch encodes only those over the
// stretch's bytes as read, so every sample it does not change keeps its exact bytes.
#pragma once
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

class CWaveBuffer;

// The float-to-internal scale: full scale 1.0 reads as 8,388,607.
constexpr double kInternalFloatScale = 8388607.0;

// v truncated toward zero and held to the int32 range; NaN gives 0.
inline int32_t TruncateToInt32(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// One integer sample of `bytes` bytes (1 to 4; any other count reads 4) on its own scale: 8-bit
// data with 128 taken off, wider data sign-extended.
inline int32_t ReadIntSample(const uint8_t* p, int bytes)
{
    switch (bytes) {
        case 1:
            return int32_t(p[0]) - 128;
        case 2:
            return qFromLittleEndian<qint16>(p);
        case 3:
            return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        default:
            return qFromLittleEndian<qint32>(p);
    }
}

// One 4-byte IEEE float sample.
inline float ReadFloatSample(const uint8_t* p)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(p));
}

// One sample as a number on the format's own scale; `isFloat` counts for 4-byte samples only.
inline double ReadNativeSample(const uint8_t* p, int bytes, bool isFloat)
{
    switch (bytes) {
        case 1:
        case 2:
        case 3:
            return double(ReadIntSample(p, bytes));
        default:
            return isFloat ? double(ReadFloatSample(p)) : double(ReadIntSample(p, 4));
    }
}

// v to the nearest integer (halves away from zero) and held to the int32 range; NaN gives 0. A
// float file made from integer samples reads back as those samples, not one step below them.
inline int32_t RoundToInt32(double v)
{
    return std::isnan(v) ? 0 : TruncateToInt32(std::round(v));
}

// One sample in the 24-bit internal form: 8 bits x 65536, 16 bits x 256, 3 bytes as they are,
// 32-bit integers >> 8, floats x 8,388,607 to the nearest integer (see RoundToInt32); `isFloat`
// counts for 4-byte samples only.
inline int32_t ReadInternalSample(const uint8_t* p, int bytes, bool isFloat)
{
    switch (bytes) {
        case 1:
            return ReadIntSample(p, 1) * 65536;
        case 2:
            return ReadIntSample(p, 2) * 256;
        case 3:
            return ReadIntSample(p, 3);
        default:
            if (isFloat) return RoundToInt32(double(ReadFloatSample(p)) * kInternalFloatScale);
            return ReadIntSample(p, 4) >> 8;
    }
}

// The low `bytes` bytes (1 to 4; any other count writes 4) of v, little-endian: the byte
// layout of every sample width (8-bit data takes its 128 offset before).
inline void WriteLittleEndian(void* dst, uint32_t v, int bytes)
{
    auto* p = static_cast<uint8_t*>(dst);
    switch (bytes) {
        case 1:
            p[0] = uint8_t(v);
            return;
        case 2:
            qToLittleEndian<quint16>(quint16(v), p);
            return;
        case 3:
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
            return;
        default:
            qToLittleEndian<quint32>(v, p);
            return;
    }
}

// File bytes to internal 24-bit samples (signed, in 32-bit words); returns byteCount.
// Tag kWaveFormatFloat: x * 8,388,607 truncated (not clamped). 8 bits: (b - 128) << 16;
// 16: v << 8; 20 and 24 (3 bytes): sign-extended; 32: v >> 8. Other widths: out untouched.
int RawToSamples(const uint8_t* raw, int byteCount, int bitsPerSample, int32_t* out, int formatTag);

// count internal samples packed little-endian for an integer file of `bytes` bytes per sample,
// 2 (s >> 8) or 3 (the low three bytes of s; 20 and 24 bits); with `clipping` each is held to
// [lo, hi] first. The bytes are those WriteLittleEndian writes sample by sample. Returns whether
// a sample was held. Other widths write nothing and return false.
bool PackIntRun(const int32_t* in, int count, uint8_t* out, int bytes, bool clipping, int32_t lo,
                int32_t hi);

// Encodes samples[i] in the format of `codec` (bits and tag, no dither) over its bytes in `raw`
// (count samples of the codec's bytes per sample) for each i where changed(i) holds.
void EncodeChangedSamples(CWaveBuffer& codec, int32_t* samples, int count, uint8_t* raw,
                          const std::function<bool(int index)>& changed);
