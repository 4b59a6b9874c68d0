// fuzz/FuzzMpegRead.cpp — fuzzed bytes as an MPEG audio file, decoded once along each path it
// checks, a bounded amount each: converted by the MP3 reader into a wave; opened, read and
// sought by the reader in one pass; and decoded frame by frame with one of the output
// conversions (both channels, the mix, either channel, 8-bit) at one of the rate reductions,
// chosen by the input. (Decoding every input five times, each to its end, made a long input
// take about the gate's whole per-input time on a busy machine.) Whatever opens has 1 or 2
// channels and its information; no read delivers more than asked or past a counted length; a
// rewind gives the first bytes again, which the conversion begins with; a jump never lands
// beyond its target; a conversion that succeeds leaves a 16-bit wave; the decoder never
// consumes more than it was given nor writes more than one frame.
#include "FuzzSupport.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/codecs/Mp3Reader.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "engine/mpeg/MpaDecoder.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The work on one input is bounded whatever its size, well inside the gate's per-input timeout
// on a busy machine: each path decodes at most about kMostPcmBytes (3 s of CD-quality stereo),
// and only inputs up to kMostConvertedBytes are converted (the conversion reads to the end).
constexpr int64_t kMostPcmBytes = 512 << 10;
constexpr size_t kMostConvertedBytes = 64 << 10;

// Reads to the end (or `most` bytes) in pieces of varying size; the bytes delivered.
int64_t ReadToEnd(Mp3Reader& reader, const uint8_t* data, size_t size, int64_t most)
{
    std::vector<uint8_t> piece(9000);
    int64_t total = 0;
    for (size_t turn = 0; total < most; ++turn) {
        const int want = 1 + int(size ? data[turn % size] : 0) * 35;
        const int64_t before = reader.Position();
        const int got = reader.Read(piece.data(), want);
        FuzzCheck(got >= -1 && got <= want, "a read delivers at most what was asked");
        if (got <= 0) break;
        FuzzCheck(reader.Position() == before + got, "the position follows the reads");
        total += got;
    }
    return total;
}

// The conversion: the whole stream read from the start into a 16-bit wave. The PCM it holds
// (empty when the file does not convert or is too long to).
std::vector<uint8_t> Convert(const QString& path, size_t size)
{
    if (size > kMostConvertedBytes) return {};
    QString wave = path + ".wav";
    QFile::remove(wave);
    CWaveBuffer writer(4096, 4096);
    const int converted = codecs::ConvertMp3ToWave(writer, path, wave, 0);
    writer.Close();
    std::vector<uint8_t> pcm;
    if (converted == 0) {
        CWaveBuffer check(4096, 4096);
        FuzzCheck(check.OpenForRead(wave, true) == kWaveOk, "the converted wave opens");
        FuzzCheck(check.GetBitsPerSample() == 16, "16-bit PCM");
        pcm.resize(check.GetDataLength());
        FuzzCheck(pcm.empty() || check.ReadRaw(pcm.data(), int(pcm.size())) == int(pcm.size()),
                  "the converted wave reads back");
        check.Close();
    }
    QFile::remove(wave);
    return pcm;
}

// The reader over one pass of the stream: its first bytes, again after a rewind (as the
// conversion begins), a jump ahead to the middle (or kMostPcmBytes / 2 in) and the rest read in
// pieces of varying size (up to as much again), a step back and the bytes stepped over read
// again. `converted` is the conversion's PCM.
void ReadAndSeek(const QString& path, const uint8_t* data, size_t size,
                 const std::vector<uint8_t>& converted)
{
    Mp3Reader reader;
    const Mp3Reader::OpenResult opened = reader.Open(path);
    int64_t fileSize = 0;
    int channels = 0, bitrate = 0;
    double seconds = -1;
    const int info = codecs::GetMp3Info(path, &fileSize, &channels, &bitrate, nullptr, &seconds);
    if (opened != Mp3Reader::kOpened) return;
    // (The information may describe a first frame the decoder then refuses to set up from.)
    FuzzCheck(info == 0, "a file that opens has its information");
    FuzzCheck(reader.Info().channels == 1 || reader.Info().channels == 2, "one or two channels");
    FuzzCheck(channels == 1 || channels == 2, "the information gives one or two channels");
    FuzzCheck(reader.DataLength() >= 0 && seconds >= 0, "no negative length");
    FuzzCheck(reader.First().xingFrames < 0 || reader.First().xingFrames <= int64_t(size),
              "a believed frame count fits the file");
    bool exact = false;
    Mp3Reader::StreamSamples(reader.First(), reader.FileSize(), &exact);
    if (exact)
        FuzzCheck(int64_t(converted.size()) <= reader.DataLength(),
                  "no read past a counted length");
    std::vector<uint8_t> first(4096), again(4096);
    const int head = std::max(reader.Read(first.data(), int(first.size())), 0);
    FuzzCheck(reader.Seek(0, 0) == 0, "a rewind");
    FuzzCheck(std::max(reader.Read(again.data(), head), 0) == head &&
                  std::equal(first.begin(), first.begin() + head, again.begin()),
              "a rewind gives the first bytes again");
    FuzzCheck(converted.size() < size_t(head) ||
                  std::equal(first.begin(), first.begin() + head, converted.begin()),
              "the conversion begins with the first bytes");
    const int64_t middle = std::min(reader.DataLength() / 2, kMostPcmBytes / 2);
    const int64_t landed = reader.Seek(middle, 0);
    FuzzCheck(landed >= 0 && landed <= middle, "a jump lands at most where asked");
    ReadToEnd(reader, data, size, kMostPcmBytes / 2);
    const int64_t end = reader.Position();
    if (exact) FuzzCheck(end <= reader.DataLength(), "no read past a counted length");
    const int64_t back = std::min<int64_t>(end, 3000);
    FuzzCheck(reader.Seek(-back, 1) == end - back, "a step back");
    ReadToEnd(reader, data, size, back);
    reader.Seek(-reader.DataLength(), 2);
    FuzzCheck(reader.Seek(-1, 0) == -1, "no position before the start");
}

// Our decoder straight over the bytes: set up from the first header that parses, one decode
// per frame, one byte skipped where none decodes. The output conversion and rate reduction
// (24 ways) come from the input's size, one way per input: decoding every input all 24 ways
// made this the slowest target by far, and the search reaches every way anyway.
void DecodeOneWay(const uint8_t* data, size_t size)
{
    size_t start = 0;
    MpaFrameHeader header;
    int frameBytes = 0;
    for (; start + 4 <= size; ++start)
        if ((frameBytes = mpa_header_parse(data + start, int(size - start), header)) > 0) break;
    if (frameBytes <= 0) return;
    static const int kConversions[] = {kMpaBothChannels, kMpaMixChannels, kMpaLeftOnly,
                                       kMpaRightOnly};
    const size_t way = size % 24;
    const int reduction = int(way % 3);
    const int convert = kConversions[way / 3 % 4] | (way / 12 ? int(kMpaEightBit) : 0);
    auto decoder = std::make_unique<MpaDecoder>();
    std::vector<uint8_t> out(kMpaMaxOutputBytes + 64);
    mpa_decoder_reset(*decoder, 1);
    if (!mpa_decoder_setup(*decoder, header, frameBytes, reduction, 0, convert, 24000)) return;
    MpaStreamInfo info;
    mpa_decoder_get_info(*decoder, info);
    FuzzCheck(info.channels == 1 || info.channels == 2, "decoder channels");
    int64_t written = 0;
    for (size_t at = start; at + 4 <= size && written < kMostPcmBytes;) {
        const MpaDecodeResult r = mpa_decode_frame(*decoder, data + at, int(size - at), out.data());
        FuzzCheck(r.consumed >= 0 && size_t(r.consumed) <= size - at,
                  "a frame lies within the bytes given");
        FuzzCheck(r.written >= 0 && r.written <= kMpaMaxOutputBytes, "at most one frame of output");
        at += r.consumed > 0 ? size_t(r.consumed) : 1;
        written += r.written;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    const QString path = WriteFuzzInput(data, size, "in.mp3");
    ReadAndSeek(path, data, size, Convert(path, size));
    DecodeOneWay(data, size);
    return 0;
}
