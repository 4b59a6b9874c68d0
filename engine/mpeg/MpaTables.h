// engine/mpeg/MpaTables.h — the MPEG audio standards' fixed tables (bit rates, sample rates,
// scale-factor bands, pretab, Layer II allocation, the synthesis window), and the tables that
// follow from formulas (windows, cosines, powers), built once and shared by all contexts.
#pragma once

#include "MpaDecoder.h"

#include <cstdint>

namespace mpa {

// The thirteen header fields of the four bytes at b; false (sync 0) when they do not start
// with a sync.
bool ParseHeaderFields(const uint8_t* b, MpaFrameHeader& h);

// Bit rate in kbit/s by id (1 MPEG-1, 0 MPEG-2/2.5), layer code (3 I, 2 II, 1 III) and index;
// index 0 (free format) and 15 give 0.
int BitrateKbps(int id, int layer, int index);
// Sample rate in Hz of the header's table row: MPEG-1 44100/48000/32000, MPEG-2 22050/24000/
// 16000; 0 for the reserved index. MPEG 2.5 halves the MPEG-2 row (mpeg25 nonzero).
int SampleRate(int id, int index, bool mpeg25);

// Scale-factor band boundaries for a sample-rate row: 0 MPEG-1 (44.1, 48, 32 kHz), 1 MPEG-2
// (22.05, 24, 16 kHz), 2 MPEG 2.5 (11.025, 12, 8 kHz); long 23 entries to 576, short 14 to 192.
const int16_t* SfbLong(int row, int rateIndex);
const int16_t* SfbShort(int row, int rateIndex);
extern const uint8_t kPretab[22];

// The synthesis window of the standard: D[i] x 65536 for i = 0..256 (integers); the rest follows
// from the window's symmetry (see SynthesisWindow).
extern const int32_t kSynthesisWindowHalf[257];
// D[i] for i = 0..511, unscaled.
double SynthesisWindow(int i);

// Layer II quantisation classes: levels, bits per sample (per triple for grouped classes).
struct QuantClass {
    int levels;
    int bits;
    bool grouped;
};
extern const QuantClass kQuantClasses[17];

// One Layer II allocation table: per subband the allocation field width and, for allocation
// values 1..15, the class (index into kQuantClasses); value 0 is "no samples".
struct AllocTable {
    int subbands;
    uint8_t bits[32];
    uint8_t classes[32][16];
};
// Tables: 0..3 the MPEG-1 tables a to d, 4 the MPEG-2 low-sampling-frequency table.
const AllocTable& Layer2Table(int which);
// Which table an MPEG-1 stream uses (0..3), or -1 when the standard does not allow the
// combination of sample-rate index, mode and bit-rate index; MPEG-2 streams always use 4.
int Layer2TableFor(const MpaFrameHeader& header);

}  // namespace mpa
