// engine/mpeg/MpaLayer3.h — the Layer III stages, between the frame routine and the synthesis.
#pragma once

#include "MpaBitReader.h"
#include "MpaDecoder.h"

namespace mpa {

// Set-up part of Layer III: band tables, line limit, cleared reservoir and overlap.
void SetupLayer3(MpaDecoder& d, const MpaFrameHeader& h);
// The frame routine (MPEG-1 two granules, MPEG-2/2.5 one granule).
MpaDecodeResult DecodeLayer3Frame(MpaDecoder& d, const uint8_t* input, int available,
                                  uint8_t* output);

// Side information after the header (and CRC); false when the standard does not allow it.
bool ReadSideInfo(BitReader& br, MpaLayer3State& s, bool lsf, int channels, int& mainDataBegin);
// Scale factors of one granule and channel; intensityRight: the right channel of an
// intensity-stereo MPEG-2 frame (its scale factors are intensity positions).
void ReadScaleFactors(BitReader& br, MpaLayer3State& s, int gr, int ch, bool intensityRight);
// Huffman data up to endBit into s.xr[ch] as requantised lines; sets s.nonzero[ch] and the
// per-window band extents. False when the data overran its end by more than 4 bytes (the
// channel is then silent).
bool ReadSpectrum(BitReader& br, MpaLayer3State& s, const MpaGranuleInfo& gi, int ch,
                  int64_t endBit, float addedGain);
// Mid/side and intensity stereo of one granule.
void ProcessStereo(MpaLayer3State& s, int gr);
// Antialias butterflies, IMDCT, overlap and frequency inversion into s.hybrid[ch] for the
// first `subbands` subbands.
void HybridFilter(MpaLayer3State& s, const MpaGranuleInfo& gi, int ch, int subbands);

}  // namespace mpa
