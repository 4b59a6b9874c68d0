// engine/WaveFormat.h — the wave format record every sample buffer carries: the fields of a
// WAV "fmt " chunk plus an extra-size word. Only the first 16 bytes (kWaveFormatFileBytes) are
// ever written to a file, in this order, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

struct WAVEFORMATEX {
    uint16_t wFormatTag = 1;            // kWaveFormatPcm, kWaveFormatFloat, kWaveFormatExtensible
    uint16_t nChannels = 2;             // 1 or 2 for the engine's sources
    uint32_t nSamplesPerSec = 44100;    // Hz
    uint32_t nAvgBytesPerSec = 176400;  // bytes per second
    uint16_t nBlockAlign = 4;           // bytes per frame
    uint16_t wBitsPerSample = 16;       // 8..32
    uint16_t cbSize = 18;               // the engine keeps 18 (the record's own size)
};

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr int kWaveFormatFileBytes = 16;
constexpr uint16_t kWaveFormatExtraSize = 18;

// Sample rates the program can play and filter; a file outside them is an unsupported format
// (a rate of 1 Hz or 4 GHz would only give silence and nonsense times). A converter never
// writes a rate the reader would refuse.
constexpr uint32_t kMinSampleRate = 4000;
constexpr uint32_t kMaxSampleRate = 768000;
constexpr bool IsSupportedSampleRate(uint32_t rate)
{
    return rate >= kMinSampleRate && rate <= kMaxSampleRate;
}

// Whether two records describe the same samples: integer or float, bits, channels and rate.
// The header's form does not count: extensible integer samples are the same samples as plain
// PCM ones of that width (extensible float samples read as float already).
bool SameSampleFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b);

// The record as stored in a "fmt " chunk, and back (first 16 bytes, little-endian).
void PackWaveFormat(const WAVEFORMATEX& format, unsigned char out[kWaveFormatFileBytes]);
void UnpackWaveFormat(const unsigned char in[kWaveFormatFileBytes], WAVEFORMATEX& format);

// What the program reads of a "fmt " chunk's bytes. A field that lies past the chunk's end
// reads 0.
struct FormatChunk {
    WAVEFORMATEX format;           // bytes 0-15; cbSize stays at its default
    uint16_t extraSize = 0;        // bytes 16-17: how many bytes follow the record
    uint16_t samplesPerBlock = 0;  // bytes 18-19: samples per block of the ADPCM formats
    uint16_t subFormatTag = 0;     // bytes 24-25: the first two bytes of an extensible record's
                                   // sub-format GUID, the tag of what its samples are
};
// Reads `size` bytes of a "fmt " chunk; false when they are fewer than kWaveFormatFileBytes.
bool ParseFormatChunk(const uint8_t* bytes, size_t size, FormatChunk& chunk);
