// engine/WaveMarker.h — one marker of a wave: a byte position in the data and a label. Marker
// tables hold at most kMaxWaveMarkers records (peak files, cut-list entries).
#pragma once
#include <cstdint>

constexpr int kWaveMarkerLabelChars = 256;
constexpr int kMaxWaveMarkers = 100;

struct WAVEMARKER {
    int32_t position = 0;                    // bytes from the start of the data
    char label[kWaveMarkerLabelChars] = {};  // NUL-terminated UTF-8
};
