// engine/WaveIO.h — CWaveIO, the audio transport. This header holds the transport's file-level
// helpers, which use no state of the object (any instance serves, so they are static): the
// file-to-internal sample conversion, the WAV header reader, the file-information query and
// the format-tag names. Results are the wave engine's codes (engine/WaveErrors.h).
#pragma once
#include "WaveFormat.h"
#include "platform/riff/RiffFile.h"

#include <QString>

#include <cstdint>
#include <memory>

class CWaveIO {
public:
    // File bytes to internal 24-bit samples (signed, in 32-bit words); returns byteCount.
    // Tag kWaveFormatFloat: x * 8,388,607 truncated (not clamped). 8 bits: (b - 128) << 16;
    // 16: v << 8; 20 and 24 (3 bytes): sign-extended; 32: v >> 8. Other widths: out untouched.
    static int RawToSamples(const uint8_t* raw, int byteCount, int bitsPerSample, int32_t* out,
                            int formatTag);

    // Opens a PCM, float or extensible WAV (1-2 channels, 8-32 bits) and leaves it positioned
    // at the first data byte. mode is Read or ReadWrite. Fills format (extra-size 18, byte
    // rate recomputed), the RIFF and "data" chunk records and file.
    // Results: 0; 103 cannot open; 114 read-write asked and the file is not writable (or
    // missing); 104 not an acceptable WAV (the file is then closed and file reset).
    static int OpenPcmWave(const QString& path, WAVEFORMATEX& format, riff::OpenMode mode,
                           riff::RiffChunk& riffChunk, riff::RiffChunk& dataChunk,
                           std::unique_ptr<riff::RiffFile>& file);

    // Data length, channels, rate and optionally block align, bits, duration (seconds) and the
    // format's name of a WAV, MP3, WMA or AIFF file. Unless quiet, a WAV failure, a WMA result
    // and an unknown type are reported. 0 or a result code (116 for an unknown type).
    static int GetFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                           int* blockAlign, int* bits, bool quiet, double* seconds,
                           QString* formatName);

    // "Linear PCM", "IEEE Float", ... ; "Unknown" for a tag not in the table.
    static QString FormatTagName(int tag);

    // Reads the first 16 bytes of a "fmt " chunk (the file positioned at its data) into format.
    // An extensible chunk whose sub-format is IEEE float (seen when the chunk holds it) is
    // taken as tag kWaveFormatFloat, so that its samples convert as floats. False when the
    // chunk is shorter than 16 bytes or cannot be read.
    static bool ReadFormatChunk(riff::RiffFile& file, const riff::RiffChunk& fmt,
                                WAVEFORMATEX& format);

    // Closes the file when open and resets the handle.
    static void CloseMmio(std::unique_ptr<riff::RiffFile>& file);
};
