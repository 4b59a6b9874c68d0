// dxadapter/ladspa/SampleConvert.h — interleaved PCM or float bytes to one float channel and
// back. Integer PCM of 8 (unsigned), 16, 20 (in three bytes), 24 and 32 bits maps to -1..1 by
// its full scale; back, values are rounded to nearest and saturated at the format's limits.
// Float (32 bits) passes unchanged.
#pragma once
#include <cstdint>

struct SampleLayout {
    int bits = 16;  // 8, 16, 20, 24 or 32
    bool isFloat = false;
    int channels = 2;
    int BytesPerSample() const { return bits == 20 ? 3 : bits / 8; }
    int BlockAlign() const { return BytesPerSample() * channels; }
};

bool IsSupportedLayout(const SampleLayout& layout);

// Reads `frames` frames of channel `channel` from `bytes` into `out`.
void ToFloat(const SampleLayout& layout, const uint8_t* bytes, int frames, int channel, float* out);
// Writes `frames` frames of channel `channel` from `in` into `bytes`.
void FromFloat(const SampleLayout& layout, const float* in, int frames, int channel,
               uint8_t* bytes);
