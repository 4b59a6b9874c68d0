// engine/CutListEntry.h — the data of one fast-edit cut-list entry that the peak-file code
// reads and fills: which part of which wave the entry uses, the peak values of that wave from
// its start to the end of the part, and the marker table stored with the entry. The
// document's CQueEdit (history entry and segment) is one of these.
#pragma once
#include "WaveFormat.h"
#include "WaveMarker.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct CutListEntry {
    QString file;             // wave holding the entry's data
    QString name;             // filter title (kinds 4 and 7), or a paste's command, or empty
    uint32_t start = 0;       // stream bytes
    uint32_t end = 0;         // stream bytes, exclusive
    uint32_t newEnd = 0;      // kind 7: start + processed length; else end
    uint32_t offset = 0;      // bytes into the file's data
    uint32_t dataOffset = 0;  // file offset of the data chunk's first byte
    WAVEFORMATEX format;
    int kind = 0;
    // int16 peak values of the file from its start on (one per channel per 204 frames). The
    // history entry owns them; segments share the same array.
    std::shared_ptr<const std::vector<int16_t>> peaks;
    std::vector<WAVEMARKER> markers;  // at most kMaxWaveMarkers
};
