// engine/codecs/WmaReader.h — a WMA (ASF) file decoded into 16-bit PCM through FFmpeg's asf demuxer
// and WMA decoders: the sample-by-sample reader that conversions use, a byte reader with a
// surplus store for the sample buffer, and the recognition of protected files by their ASF
// header objects. FFmpeg types stay in the .cpp. One object per thread.
#pragma once
#include "engine/WaveFormat.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class WmaReader {
public:
    enum OpenResult : int {
        kOpened = 0,
        kFailed = 1,         // not a readable ASF file, no decodable audio
        kNoLibrary = 2,      // FFmpeg could not be loaded (ff::LoadError() says why)
        kProtected = 5,      // rights-protected content (refused)
        kManyStreams = 209,  // more than one audio stream
        kNotAudio = 211,     // no audio stream, or one without a wave format
    };
    static constexpr int64_t kUnitsPerSecond = 10'000'000;  // times in 100 ns units

    WmaReader();
    ~WmaReader();
    WmaReader(const WmaReader&) = delete;
    WmaReader& operator=(const WmaReader&) = delete;

    int Open(const QString& path);  // OpenResult
    void Close();
    bool IsOpen() const;
    // 16-bit PCM of the stream's rate and channels.
    const WAVEFORMATEX& Format() const { return m_format; }
    // Whole-file length: from the header's play duration, or from the stream's bit rate and
    // the file size when the header has none. PCM length = duration x byte rate, whole frames.
    int64_t Duration() const { return m_duration; }  // 100 ns units
    uint64_t PcmLength() const;
    // The next decoded sample: its PCM appended to pcm, its start time in 100 ns units.
    // False at the end of the stream or on a read error.
    bool NextSample(std::vector<uint8_t>& pcm, int64_t& time);
    // Up to count bytes of PCM: bytes delivered (fewer only at the end of the stream). PCM a
    // sample delivers beyond the request is kept, however much it is, for the next call.
    int Read(void* dst, int count);
    uint64_t Position() const { return m_delivered; }  // PCM bytes handed out by Read

    // True when the bytes start an ASF header that carries a content-encryption object (the
    // plain, extended or advanced one, the last inside the header extension).
    static bool IsProtectedHeader(const uint8_t* bytes, size_t size);
    static bool IsProtectedFile(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    WAVEFORMATEX m_format;
    int64_t m_duration = 0;
    std::vector<uint8_t> m_surplus;  // decoded bytes not yet handed out, from m_surplusAt
    size_t m_surplusAt = 0;
    uint64_t m_delivered = 0;
};
