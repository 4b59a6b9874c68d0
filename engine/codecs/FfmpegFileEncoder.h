// engine/codecs/FfmpegFileEncoder.h — writes audio into a new file through an FFmpeg encoder and
// muxer (WMA in ASF, ADPCM, A-law, µ-law, GSM or MP3 in WAV ...). Input: the engine's internal
// samples (signed 24-bit values in 32-bit words, interleaved) at any rate and 1-2 channels;
// they are converted to the target's rate, channels and sample format. FFmpeg types stay in
// the .cpp. One object per thread.
#pragma once
#include "engine/WorkFiles.h"

#include <QString>

#include <cstdint>
#include <memory>

struct EncodeTarget {
    QString container;  // FFmpeg muxer name: "asf", "wav"
    QString encoder;    // FFmpeg encoder name: "wmav2", "adpcm_ms", ...
    int sampleRate = 44100;
    int channels = 2;
    int64_t bitRate = 0;  // bits/s; 0 for codecs whose rate follows from the format
};

class FfmpegFileEncoder {
public:
    FfmpegFileEncoder();
    ~FfmpegFileEncoder();  // an unfinished file is removed (the target stays as it was)
    FfmpegFileEncoder(const FfmpegFileEncoder&) = delete;
    FfmpegFileEncoder& operator=(const FfmpegFileEncoder&) = delete;

    // Starts the file as a work file beside `path` (WorkFiles.h), which replaces it at Finish.
    // False (with ErrorText) when the encoder or muxer is missing, the
    // target is refused or the file cannot be created.
    bool Open(const QString& path, const EncodeTarget& target, int inputRate, int inputChannels);
    // frames x input channels samples. False on an encoder or write error.
    bool Write(const int32_t* samples, int frames);
    // Encodes what is held, writes the trailer, closes the file and puts it in place of
    // `path`. False on an error (`path` as it was).
    bool Finish();
    QString ErrorText() const { return m_error; }

private:
    struct Impl;
    WorkFile m_work;  // the file being written; outlives m_impl, which closes it
    std::unique_ptr<Impl> m_impl;
    QString m_error;
    bool Fail(const QString& what, int code);
};
