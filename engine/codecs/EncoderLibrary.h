// engine/codecs/EncoderLibrary.h — the encoder library interface the MP3 export talks to: six entry
// points and a 331-byte configuration block, implemented here over libmp3lame (MP3) and
// libvorbisenc (Ogg Vorbis). CMp3StreamIO picks one implementation by encoder type and calls
// only these entry points, so another encoder can take their place behind the same table.
#pragma once
#include <array>
#include <cstdint>

using BeErr = uint32_t;      // 0 success
using BeStream = uintptr_t;  // an open encoder stream

constexpr BeErr kBeOk = 0;
constexpr BeErr kBeErrInvalidFormat = 1;
constexpr BeErr kBeErrInvalidParameters = 2;
constexpr BeErr kBeErrNoMoreHandles = 3;
constexpr BeErr kBeErrInvalidHandle = 4;
constexpr BeErr kBeErrBufferTooSmall = 5;

// The configuration block, packed and little-endian. The first 32 bits say its layout.
constexpr int kBeConfigBytes = 331;
using BeConfig = std::array<uint8_t, kBeConfigBytes>;
constexpr uint32_t kBeConfigLame = 256;  // the lame layout (offsets below)
constexpr uint32_t kBeConfigMp3 = 0;  // the plain layout: rate @4, mode @8 (8 bits), kbit/s @9 (16)
namespace be_lame {
constexpr int kVersion = 4, kSize = 8, kSampleRate = 12, kResampleRate = 16, kMode = 20,
              kBitRate = 24, kMaxBitRate = 28, kPreset = 32, kMpegVersion = 36, kPsyModel = 40,
              kEmphasis = 44, kPrivate = 48, kCrc = 52, kCopyright = 56, kOriginal = 60,
              kWriteVbrHeader = 64, kEnableVbr = 68, kVbrQuality = 72, kAbrBitRate = 76,
              kVbrMethod = 80, kNoReservoir = 84, kStrictIso = 88, kQuality = 92;
}  // namespace be_lame
constexpr uint32_t kBeModeStereo = 0, kBeModeJointStereo = 1, kBeModeMono = 3;

struct BeVersion {
    int dllMajor = 0, dllMinor = 0, engineMajor = 0, engineMinor = 0;
};

// The entry points. Sample counts are 16-bit values (all channels together).
struct BladeEncoderApi {
    // Reads the block; answers the samples each chunk must hold, the output buffer size each
    // call needs, and the stream.
    BeErr (*beInitStream)(const BeConfig& config, uint32_t* samples, uint32_t* outputBytes,
                          BeStream* stream);
    BeErr (*beEncodeChunk)(BeStream stream, uint32_t samples, const int16_t* input, uint8_t* output,
                           uint32_t* outputBytes);
    BeErr (*beDeinitStream)(BeStream stream, uint8_t* output, uint32_t* outputBytes);
    BeErr (*beCloseStream)(BeStream stream);
    void (*beVersion)(BeVersion* version);
    // Optional (null when the encoder has none): rewrites the VBR header frame of the file
    // the last closed stream wrote (nothing to do when it reserved none).
    BeErr (*beWriteVBRHeader)(const char* path);
};

const BladeEncoderApi& LameEncoderApi();
const BladeEncoderApi& VorbisEncoderApi();

// Little-endian field access in the block.
void BeSet32(BeConfig& config, int offset, uint32_t value);
void BeSet16(BeConfig& config, int offset, uint16_t value);
uint32_t BeGet32(const BeConfig& config, int offset);
uint16_t BeGet16(const BeConfig& config, int offset);
