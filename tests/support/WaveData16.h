// tests/support/WaveData16.h — the 16-bit samples of a wave file's data, as the live-run tests
// read their logs back (empty when the file cannot be read).
#pragma once
#include "engine/WaveBuffer.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<int16_t> WaveData16(const QString& path)
{
    CWaveBuffer reader(4096, 4096);
    if (reader.OpenForRead(path, true) != 0) return {};
    std::vector<int16_t> samples(reader.GetDataLength() / 2);
    const int got = reader.ReadRaw(samples.data(), int(samples.size() * 2));
    reader.Close();
    samples.resize(size_t(std::max(got, 0)) / 2);
    return samples;
}
