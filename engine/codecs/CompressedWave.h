// engine/codecs/CompressedWave.h — the FFmpeg decoder that stands behind each format tag of a
// wave file whose samples are compressed (ADPCM, A-law, µ-law, GSM, MPEG audio ...). The
// conversions themselves are members of CWaveBuffer (WaveBufferCompressed.cpp); the header
// reader (wavefile::OpenAnyWave), IsCompressedWave and the largest format chunk read are the
// engine's own (engine/WaveFileHeader.h), the result of a stopped conversion is in
// engine/WaveErrors.h.
#pragma once
#include "FfmpegPcmDecoder.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// The decoder set-up for a whole "fmt " chunk (at least 16 bytes): tag (an extensible chunk's
// sub-format tag), channels, rate, block align, bits and the setup bytes after cbSize. False
// for plain PCM or float (nothing to decode), a tag no decoder stands behind, or a chunk whose
// own sizes do not add up.
bool CodecSetupFromFormatChunk(const uint8_t* chunk, size_t size, AudioCodecSetup& setup);
