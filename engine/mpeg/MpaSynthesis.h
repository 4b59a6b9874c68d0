// engine/mpeg/MpaSynthesis.h — the polyphase synthesis filterbank and PCM output.
//
// Per time slot and channel: N subband samples (N = 32 at full rate, 16 at half, 8 at quarter
// rate) go through a fast N-point cosine transform; its outputs give, by the symmetries of the
// matrixing, the 2N values that the standard's matrixing would put into the history; the
// window then sums 16 history slots per output sample. Samples arrive in 16-bit units (full
// scale 32768); output is rounded and clipped, as signed 16-bit little-endian or
// unsigned 8-bit (silence 0x80).
//
// The 30 Layer I/II and 12 Layer III routines are instances of two templates over output width,
// rate and channel handling; the set-up picks one through SelectSynthL12 / SelectSynthL3.
#pragma once

#include "MpaDecoder.h"

#include <cmath>

namespace mpa {

// Layer I/II handling: 0 single-channel stream, 1 both channels, 2 mixed, 3 left, 4 right.
// wide: the routine compiled for AVX2 (MpaWide.h; only where WideVectors()), the same results.
MpaSynthL12 SelectSynthL12(bool eightBit, int reduction, int handling, bool wide = false);
// Layer III: outputChannels 1 (runs one channel's 18 slots) or 2 (called per channel, writes
// every second output sample).
MpaSynthL3 SelectSynthL3(bool eightBit, int reduction, int outputChannels, bool wide = false);

// One slot through the filterbank for n = 32, 16 or 8 subbands: pcm receives n float samples.
// Exposed for tests.
void SynthesiseSlot(MpaSynthHistory& history, int n, const float* subbands, float* pcm);
// Float sample to output: rounded to the nearest integer and clipped to 16 bits; 8-bit output
// keeps the high byte, offset by 128. (Truncating toward zero instead would leave an error of
// about half a step on every sample and a dead zone around zero.)
inline int16_t PcmSample16(float v)
{
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return int16_t(std::lrint(v));
}
inline uint8_t PcmSample8(float v)
{
    return uint8_t((PcmSample16(v) >> 8) + 128);
}

}  // namespace mpa
