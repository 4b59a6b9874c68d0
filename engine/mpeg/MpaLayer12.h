// engine/mpeg/MpaLayer12.h — the Layer I and Layer II frame routines and their set-up.
#pragma once

#include "MpaDecoder.h"

namespace mpa {

void SetupLayer1(MpaDecoder& d);
bool SetupLayer2(MpaDecoder& d, const MpaFrameHeader& h);  // false: allocation not allowed
MpaDecodeResult DecodeLayer1Frame(MpaDecoder& d, const uint8_t* input, int available,
                                  uint8_t* output);
MpaDecodeResult DecodeLayer2Frame(MpaDecoder& d, const uint8_t* input, int available,
                                  uint8_t* output);

// 65536 x 2^(-index / 3): the standard's scale factor at the 16-bit output scale.
float Layer12ScaleFactor(int index);

}  // namespace mpa
