// engine/codecs/FfmpegPcmDecoder.h — one FFmpeg audio decoder whose output is interleaved signed
// 16-bit little-endian PCM at the stream's own rate, with the channel count the caller set up (the
// decoder's own layout is remixed to it when they differ). FFmpeg types stay in the .cpp.
// One object per thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// What a container says about a compressed audio stream.
struct AudioCodecSetup {
    int codecId = 0;                 // FFmpeg's AVCodecID
    int sampleRate = 0;              // Hz
    int channels = 0;                // 1 or 2
    int blockAlign = 0;              // bytes of one codec block; 0 when the codec frames itself
    int bitsPerCodedSample = 0;      // as the container states it
    int64_t bitRate = 0;             // bits/s; 0 unknown
    std::vector<uint8_t> extradata;  // the codec's own setup bytes (after the 18-byte header)
};

class FfmpegPcmDecoder {
public:
    FfmpegPcmDecoder();
    ~FfmpegPcmDecoder();
    FfmpegPcmDecoder(const FfmpegPcmDecoder&) = delete;
    FfmpegPcmDecoder& operator=(const FfmpegPcmDecoder&) = delete;

    // False when FFmpeg has no decoder for the codec or refuses the setup.
    bool Open(const AudioCodecSetup& setup);
    // Decodes one whole packet, appending its PCM to out. False on a decoder error.
    bool DecodePacket(const uint8_t* data, int size, std::vector<uint8_t>& out);
    // Feeds raw stream bytes as a wave file's data chunk holds them and returns how many were
    // consumed: all of them for codecs that FFmpeg can frame itself (MPEG audio), otherwise
    // whole codec blocks only (0 when less than one block is given). -1 on a decoder error.
    int Consume(const uint8_t* data, int size, std::vector<uint8_t>& out);
    // Hands out what the decoder still holds at the end of the stream.
    void Flush(std::vector<uint8_t>& out);
    int Channels() const;  // of the PCM delivered
    int SampleRate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
