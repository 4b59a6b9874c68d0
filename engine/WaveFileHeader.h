// engine/WaveFileHeader.h — the WAV header helpers beside the WAV file (WaveFile.h): opening a
// RIFF/WAVE file at its first data byte (PCM and float ones for editing, any format for the
// converters), reading a "fmt " chunk, the file-information query with the format-tag names,
// and the test for a compressed wave. They keep no state. Results are the wave engine's codes
// (engine/WaveErrors.h).
#pragma once
#include "WaveFormat.h"
#include "platform/riff/RiffFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace wavefile {

// Opens a PCM, float or extensible WAV (1-2 channels, 8, 16, 20, 24 or 32 bits) and leaves it
// at the first data byte. mode is Read or ReadWrite. Fills format (extra-size 18, byte
// rate recomputed), the RIFF and "data" chunk records and file.
// Results: 0; 103 cannot open; 114 read-write asked and the file is not writable (or
// missing); 118 the permissions refuse reading; 104 not an acceptable WAV (the file is then
// closed and file reset).
int OpenPcmWave(const QString& path, WAVEFORMATEX& format, riff::OpenMode mode,
                riff::RiffChunk& riffChunk, riff::RiffChunk& dataChunk,
                std::unique_ptr<riff::RiffFile>& file);

// Opens a RIFF/WAVE file whatever its format (compressed ones included) and leaves it at the
// first data byte: format receives the whole "fmt " chunk, which must hold 16 to capacity
// bytes, with 1 or 2 channels. 0; 103 the file cannot be opened; 104 not a usable wave
// (file then closed and reset).
int OpenAnyWave(const QString& path, std::vector<uint8_t>& format, size_t capacity,
                riff::OpenMode mode, riff::RiffChunk& riffChunk, riff::RiffChunk& dataChunk,
                std::unique_ptr<riff::RiffFile>& file);

// Data length, channels, rate and optionally block align, bits, duration (seconds) and the
// format's name of a WAV file, or of a file whose type has an information reader in the
// source table (WaveSource.h: MP3, WMA, AIFF). Unless quiet, a WAV failure, a WMA result
// and an unknown type are reported. 0 or a result code (116 for an unknown type).
int GetFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate, int* blockAlign,
                int* bits, bool quiet, double* seconds, QString* formatName);
// The same without the optional parts: data length, channels and rate.
int GetFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate, bool quiet);

// The data chunk's length in bytes of a wave file; 0 for a missing or unusable file (nothing is
// reported).
uint32_t DataLength(const QString& path);

// GetFileInfo for a wave whose samples are compressed (ADPCM, A-law, GSM ...): the data
// chunk's size, the format chunk's channels, rate, block align and bits, the seconds from
// its average bytes per second. 0, or 104 when the file is no usable wave.
int GetCompressedWaveInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                          int* blockAlign, int* bits, double* seconds, QString* formatName);

// "Linear PCM", "IEEE Float", ... ; "Unknown" for a tag not in the table. An extensible
// format (0xFFFE) is named by its sub-format's tag (subFormat; "Unknown" when 0).
QString FormatTagName(int tag, int subFormat = 0);

// Reads the first 16 bytes of a "fmt " chunk (the file positioned at its data) into format.
// An extensible chunk keeps its tag only with a PCM sub-format; with any other it takes the
// sub-format's tag (IEEE float then converts as float; mu-law, ADPCM ... are refused), and
// without one tag 0. False when the chunk is shorter than 16 bytes or cannot be read.
bool ReadFormatChunk(riff::RiffFile& file, const riff::RiffChunk& fmt, WAVEFORMATEX& format);

// The "data" chunk (just found by Descend) of a wave whose writer never came back to its size
// (0: a take cut short by a crash) or could not (a stream written to a pipe: a size past the
// end of the file, which Descend cut to the bytes there) holds every whole frame of blockAlign
// bytes (a compressed format's block) that the file has from the chunk's start, as far as a
// RIFF size counts; such a chunk is marked riff::kTruncated. A size the file holds is kept.
void SettleDataSize(riff::RiffFile& file, riff::RiffChunk& data, int blockAlign);

// Writes into the wave at path the sizes that SettleDataSize gave its data chunk (the RIFF
// size up to the data's end), synced, so that every tool reads the audio this program reads;
// a file that is no wave, or whose data size holds, is left as it is. False only when sizes
// to write could not be written.
bool WriteSettledSizes(const QString& path);

// A take whose recorder died between two of the header updates it makes while recording: its
// data chunk ends the RIFF, and the audio written after the last update follows it up to the
// end of the file. Writes the sizes of every whole frame there (as WriteSettledSizes does for a
// size never written), synced. Only for the program's own takes of an instance that has ended:
// in any other wave, bytes after the RIFF are not audio. False only when sizes to write could
// not be written.
bool RecoverTakeTail(const QString& path);

// Closes the file when open and resets the handle.
void CloseMmio(std::unique_ptr<riff::RiffFile>& file);

}  // namespace wavefile

// Largest "fmt " chunk accepted: more than any codec's setup bytes need.
constexpr int kMaxFormatChunkBytes = 1024;

// True for a RIFF/WAVE file whose samples are compressed (any format but PCM and float,
// extensible ones by their sub-format): one the program converts before it edits.
bool IsCompressedWave(const QString& path);
// The PCM wave a compressed one converts into: beside it, named after it with "_pcm.wav".
QString CompressedWavePcmName(const QString& source);
