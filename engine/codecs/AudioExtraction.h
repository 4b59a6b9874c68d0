// engine/codecs/AudioExtraction.h — CAudioExtraction, the sound track of a video (or any media
// file FFmpeg can open) written as a PCM wave file over a span of the file. The decoding runs on
// the calling (GUI) thread, which pumps messages about every 250 ms and follows g_bAbort.
#pragma once
#include <QString>

#include <cstdint>

class CWaveBuffer;

class CAudioExtraction {
public:
    // A failed extraction (a negative result, as callers test it).
    static constexpr int kFailed = int(0x80004005u);

    virtual ~CAudioExtraction() = default;

    // Writes [start, stop) (100 ns units; stop < 0: to the end) of the best audio stream of
    // mediaPath through target into outputName. An existing output is replaced only with
    // overwrite; otherwise a numbered name beside it is taken, and when the folder refuses the
    // file it goes to the temp folder — outputName tells the caller where it went.
    // 0 when the track was written, also when the user stopped it (the file holds what came
    // before); kFailed when the file has no decodable audio stream, the span cannot be sought,
    // the output cannot be opened, or decoding or writing fails (then no output is left).
    int ExtractToWave(const QString& mediaPath, QString& outputName, CWaveBuffer& target,
                      int64_t start, int64_t stop, bool overwrite);
};
