// engine/codecs/MediaAudioReader.h — the sound track of a media file (a video's, or any file
// FFmpeg can open) decoded into interleaved little-endian PCM at the stream's own rate: 24-bit
// for integer sources above 16 bits, 16-bit otherwise; more than two channels are mixed to
// stereo. The best audio stream is taken. Positions are 100 ns units from the file's start
// (the container's start time is subtracted), and a span is cut to the sample: the first
// sample delivered is round(start x rate), the last one before round(stop x rate).
// FFmpeg types stay in the .cpp. One object per thread.
#pragma once
#include "engine/WaveFormat.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MediaAudioReader {
public:
    static constexpr int64_t kUnitsPerSecond = 10'000'000;

    MediaAudioReader();
    ~MediaAudioReader();
    MediaAudioReader(const MediaAudioReader&) = delete;
    MediaAudioReader& operator=(const MediaAudioReader&) = delete;

    // Opens the file and its best audio stream's decoder. False with ErrorText set when the
    // file cannot be read, holds no decodable audio stream or claims a rate the program does
    // not play (IsSupportedSampleRate).
    bool Open(const QString& path);
    QString ErrorText() const { return m_error; }
    const WAVEFORMATEX& Format() const { return m_format; }  // plain PCM, extra size 0
    int64_t Duration() const { return m_duration; }          // 100 ns; 0 when the file does not say

    // Limits the output to [start, stop) (stop < 0: to the end) and seeks there. False when
    // the seek fails.
    bool SetSpan(int64_t start, int64_t stop);

    enum class Step { Data, End, Error };
    // Appends the next decoded PCM to pcm; time = its start (100 ns). Error sets ErrorText.
    Step Next(std::vector<uint8_t>& pcm, int64_t& time);

private:
    Step EndOfStream();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    WAVEFORMATEX m_format{};
    int64_t m_duration = 0;
    QString m_error;
};

// FFmpeg's text for one of its error codes.
QString FfmpegErrorText(int error);
