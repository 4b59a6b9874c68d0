// engine/CompressedWave.h — what the program knows of wave files whose samples are compressed
// (ADPCM, A-law, µ-law, GSM, MPEG audio ...): the largest format chunk it reads, the FFmpeg
// decoder that stands behind each format tag, and the result a stopped conversion returns.
// The conversions themselves are members of CWaveBuffer (WaveBufferCompressed.cpp) and the
// header reader is CWaveIO::OpenAnyWave.
#pragma once
#include "FfmpegPcmDecoder.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Largest "fmt " chunk accepted: more than any codec's setup bytes need.
constexpr int kMaxFormatChunkBytes = 1024;

// Returned by the format conversions of this program when g_bAbort stopped them: the
// destination is a valid file holding what was converted until then.
constexpr int kConvertStopped = 2;

// The decoder set-up for a whole "fmt " chunk (at least 16 bytes): tag (an extensible chunk's
// sub-format tag), channels, rate, block align, bits and the setup bytes after cbSize. False
// for plain PCM or float (nothing to decode), a tag no decoder stands behind, or a chunk whose
// own sizes do not add up.
bool CodecSetupFromFormatChunk(const uint8_t* chunk, size_t size, AudioCodecSetup& setup);

// True for a RIFF/WAVE file whose samples are compressed (any format but PCM and float,
// extensible ones by their sub-format): one the program converts before it edits.
bool IsCompressedWave(const QString& path);
// The PCM wave a compressed one converts into: beside it, named after it with "_pcm.wav".
QString CompressedWavePcmName(const QString& source);
