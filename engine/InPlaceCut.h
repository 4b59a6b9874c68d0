// engine/InPlaceCut.h — removing a byte range from a buffer's own WAV in place: the tail of the
// data moves down in 4,096-byte steps, the chunks that followed the data (LIST, cue, id3 ...)
// are written after it again (their cue points moved with the audio, WaveChunkMoves.h), the
// chunk sizes and the fact count are rewritten and the file is truncated.
#pragma once
#include <cstdint>

class CWaveBuffer;

// Cuts [start, end) (bytes, rounded down to the file's block align) out of the WAV the buffer
// names, opening it read-write and closing it again. Refused while another buffer of this
// process reads the file. 1 done, 0 failed (the user was told).
int CutWaveInPlace(CWaveBuffer& buffer, uint32_t start, uint32_t end);
