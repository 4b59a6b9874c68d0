// tests/support/WaveFixtures.h — waves in every sample format the program edits, with or without
// chunks around the data, for tests that compare files byte for byte. The samples are seeded
// noise over the whole range of the format (every byte of a 32-bit sample varies), so that a
// sample that passed through the 24-bit working form shows.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct SampleFormat {
    const char* name;
    uint16_t tag;  // 1 PCM, 3 float
    int bits;
    int channels;
    int BytesPerSample() const { return (bits + 7) / 8; }
    int FrameBytes() const { return BytesPerSample() * channels; }
};

// 8, 16, 24, 32-bit integer and 32-bit float, each mono and stereo.
inline constexpr SampleFormat kSampleFormats[] = {
    {"8-bit mono", 1, 8, 1},           {"8-bit stereo", 1, 8, 2},   {"16-bit mono", 1, 16, 1},
    {"16-bit stereo", 1, 16, 2},       {"24-bit mono", 1, 24, 1},   {"24-bit stereo", 1, 24, 2},
    {"32-bit mono", 1, 32, 1},         {"32-bit stereo", 1, 32, 2}, {"32-bit float mono", 3, 32, 1},
    {"32-bit float stereo", 3, 32, 2},
};

// Chunks around the data: none, or a "LIST"/"INFO" chunk between "fmt " and "data" and a
// "cue " and a "LIST"/"INFO" chunk after the data (odd sizes, so pad bytes take part).
enum class WaveLayout { Plain, ChunksAround };

// Noise samples of `frames` frames at 8000 Hz; seed picks the noise.
QByteArray NoiseWaveBytes(const SampleFormat& format, int frames, WaveLayout layout, int seed);
// The same written to path; false when it cannot be written.
bool WriteNoiseWave(const QString& path, const SampleFormat& format, int frames, WaveLayout layout,
                    int seed);

// The bytes of a wave file outside its "data" chunk's payload and pad byte (RIFF header, every
// other chunk, the data chunk's header), with the RIFF and data size fields blanked: what an
// edit of the samples must keep.
QByteArray BytesAroundData(const QByteArray& file);

// The file with a "cue " and a "LIST"/"INFO" chunk (odd sizes) put after its data chunk and the
// RIFF size grown to cover them, as an editor of markers or a tagger leaves a wave; false when
// the file cannot be read or written.
bool AppendChunksAfterData(const QString& path);

// The frame of the cue point that AppendChunksAfterData and the ChunksAround layout write.
inline constexpr uint32_t kFixtureCueFrame = 40;

// The file with one point per frame in a "cue " chunk put after its data chunk (the RIFF size
// grown to cover it); false when the file cannot be read or written.
bool AppendCuePoints(const QString& path, const std::vector<uint32_t>& frames);
// The frames (sample offsets) of the cue points in the "cue " chunks of a wave file or of a run
// of chunks, in order; a point whose position field differs from its offset shows as UINT32_MAX.
std::vector<uint32_t> CueFrames(const QByteArray& bytes, bool wholeFile = true);
// Sets the cue points of a run of chunks (or of a wave file) to these frames, in order (both
// fields).
void SetCueFrames(QByteArray& bytes, const std::vector<uint32_t>& frames, bool wholeFile = false);
// The sample count of a wave file's "fact" chunk; -1 when it has none.
int64_t FactCount(const QByteArray& file);
// Sets it (when the file has a fact chunk).
void SetFactCount(QByteArray& file, uint32_t count);
