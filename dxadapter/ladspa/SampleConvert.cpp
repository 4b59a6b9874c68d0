// dxadapter/ladspa/SampleConvert.cpp — sample conversion with rounding and saturation.
#include "SampleConvert.h"

#include <cmath>
#include <cstring>

namespace {

// Full scale of an integer layout: 2^(bits-1); 20-bit samples sit in 24-bit containers scaled
// by their own full scale (the low four bits are zero).
double FullScale(int bits)
{
    return std::ldexp(1.0, bits - 1);
}

int32_t ReadInt(const uint8_t* p, int bits)
{
    switch (bits) {
        case 8:
            return int32_t(p[0]) - 128;
        case 16:
            return int16_t(uint16_t(p[0] | (p[1] << 8)));
        case 20:
        case 24: {
            const int32_t v =
                int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return bits == 20 ? v >> 4 : v;
        }
        default: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return int32_t(u);
        }
    }
}

void WriteInt(uint8_t* p, int bits, int64_t v)
{
    switch (bits) {
        case 8:
            p[0] = uint8_t(v + 128);
            break;
        case 16:
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            break;
        case 20:
        case 24: {
            const int64_t w = bits == 20 ? v * 16 : v;
            p[0] = uint8_t(w);
            p[1] = uint8_t(w >> 8);
            p[2] = uint8_t(w >> 16);
            break;
        }
        default: {
            const auto u = uint32_t(int32_t(v));
            std::memcpy(p, &u, 4);
        }
    }
}

// Rounds to the nearest integer, ties to even, as std::nearbyint does in the default rounding
// mode, without its library call (which kept the output loop from running at the plug-ins'
// speed): adding and taking away 1.5 * 2^52 leaves no fraction bits. |v| < 2^51 here. Strict
// IEEE arithmetic keeps the pair (the project builds without -ffast-math).
double RoundEven(double v)
{
    constexpr double kShift = 6755399441055744.0;
    return (v + kShift) - kShift;
}

// Writes `frames` samples of one channel at `bits`, saturated before rounding (the same result
// as rounding first: the limits are integers).
template <int Bits>
void WriteChannel(const float* in, int frames, int stride, uint8_t* p)
{
    const double full = FullScale(Bits);
    const double top = full - 1.0;
    for (int i = 0; i < frames; ++i, p += stride) {
        double v = double(in[i]) * full;
        if (!(v >= -full)) v = -full;  // NaN saturates low
        if (v > top) v = top;
        WriteInt(p, Bits, int64_t(RoundEven(v)));
    }
}

}  // namespace

bool IsSupportedLayout(const SampleLayout& l)
{
    if (l.channels < 1) return false;
    if (l.isFloat) return l.bits == 32;
    return l.bits == 8 || l.bits == 16 || l.bits == 20 || l.bits == 24 || l.bits == 32;
}

void ToFloat(const SampleLayout& l, const uint8_t* bytes, int frames, int channel, float* out)
{
    const int stride = l.BlockAlign();
    const uint8_t* p = bytes + channel * l.BytesPerSample();
    if (l.isFloat) {
        for (int i = 0; i < frames; ++i, p += stride) std::memcpy(&out[i], p, 4);
        return;
    }
    const double scale = 1.0 / FullScale(l.bits);
    for (int i = 0; i < frames; ++i, p += stride) out[i] = float(ReadInt(p, l.bits) * scale);
}

void FromFloat(const SampleLayout& l, const float* in, int frames, int channel, uint8_t* bytes)
{
    const int stride = l.BlockAlign();
    uint8_t* p = bytes + channel * l.BytesPerSample();
    if (l.isFloat) {
        for (int i = 0; i < frames; ++i, p += stride) std::memcpy(p, &in[i], 4);
        return;
    }
    switch (l.bits) {
        case 8:
            return WriteChannel<8>(in, frames, stride, p);
        case 16:
            return WriteChannel<16>(in, frames, stride, p);
        case 20:
            return WriteChannel<20>(in, frames, stride, p);
        case 24:
            return WriteChannel<24>(in, frames, stride, p);
        default:
            return WriteChannel<32>(in, frames, stride, p);
    }
}
