// engine/SampleBytes.h — writing changed samples back into a file's bytes. Samples are worked on
// in the 24-bit internal form, which cannot hold every 32-bit integer or float value: an edit
// that changes some samples of a stretch encodes only those over the stretch's bytes as read,
// so every sample it does not change keeps its exact bytes.
#pragma once
#include <cstdint>
#include <functional>

class CWaveBuffer;

// Encodes samples[i] in the format of `codec` (bits and tag, no dither) over its bytes in `raw`
// (count samples of the codec's bytes per sample) for each i where changed(i) holds.
void EncodeChangedSamples(CWaveBuffer& codec, int32_t* samples, int count, uint8_t* raw,
                          const std::function<bool(int index)>& changed);
