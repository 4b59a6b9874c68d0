// tests/shell/TempMakerRamp.h — the audio temp_maker writes (TempMakerMain.cpp): a stereo
// 16-bit ramp at 44.1 kHz that never repeats within a take of a few seconds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<int32_t> TempMakerRamp(int seconds)
{
    std::vector<int32_t> samples(size_t(seconds) * 44100 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i * 37 % 65536) - 32768;
    return samples;
}
