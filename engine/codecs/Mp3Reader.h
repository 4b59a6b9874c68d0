// engine/codecs/Mp3Reader.h — an MPEG audio file as a stream of 16-bit PCM bytes, decoded by our
// own decoder (engine/mpeg). Used by CWaveBuffer's MP3 source and its MP3 conversion.
//
// Open skips ID3v2 tags (every version, with the v2.4 footer), finds the first frame whose
// successor confirms it (or that ends the file) and sets the decoder up from it. A first frame
// that is an encoder's "Xing"/"Info" header is no audio: decoding starts after it, and the PCM
// length is the frame count it gives (when the file's size can hold that many frames), less
// the encoder delay and padding of its LAME tag where it has one: those samples are trimmed
// from the start and the end, as players do. Without a header frame the length is estimated
// (file bytes / first frame bytes). Reading resynchronises over damaged bytes and frames of
// another kind. Positions are PCM byte offsets, 64-bit. Seeks within the last MiB delivered or
// ahead in the stream are exact; other seeks map the PCM position to a file offset through the
// file-to-PCM byte ratio, restart the decoder there and count the position from that estimate.
// An absolute seek to 0 rewinds to the first frame. Every seek that moves in the file drops
// the undelivered surplus; an exact seek keeps the stream contiguous.
// Not thread-safe: the owner locks.
#pragma once

#include "engine/mpeg/MpaDecoder.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

// The first frame of an MPEG audio file.
struct Mp3FirstFrame {
    MpaFrameHeader header;
    int size = 0;              // header's frame size without the padding slot
    int bitrate = 0;           // bits per second
    int64_t offset = 0;        // file offset of the frame
    bool headerFrame = false;  // it is a "Xing"/"Info" header frame, not audio
    int64_t audioOffset = 0;   // file offset of the first audio frame
    // The audio frames the header frame counts, -1 when it gives none or more than the file
    // can hold (a frame is never shorter than at the stream's lowest bit rate).
    int64_t xingFrames = -1;
    // Encoder delay and padding in samples per channel from the LAME tag of a header frame
    // with a trusted count; 0 without one.
    int encoderDelay = 0;
    int encoderPadding = 0;
};

// The samples per channel a decoder outputs before the first sample it was given (the
// synthesis and the Layer III overlap), which the LAME tag's delay does not include.
constexpr int kMp3DecoderDelay = 529;

class Mp3Reader {
public:
    Mp3Reader();
    ~Mp3Reader();
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;

    enum OpenResult { kOpened = 0, kNoFrame = 1, kCannotOpen = 2 };
    OpenResult Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Up to length bytes of PCM; 0 at the end, -1 when the file cannot be read.
    int Read(void* dst, int length);
    // origin 0 from the start of the PCM, 1 from the current position, 2 from the estimated end.
    // The new position, or -1.
    int64_t Seek(int64_t offset, int origin);
    int64_t Position() const { return m_pcmPos; }
    int64_t DataLength() const { return m_dataLength; }  // estimate, bytes
    int64_t FileSize() const { return m_fileSize; }
    int64_t FileBytesConsumed() const { return m_inFilePos + int64_t(m_inPos); }
    const MpaStreamInfo& Info() const { return m_info; }
    const Mp3FirstFrame& First() const { return m_first; }

    // Shared steps: past leading ID3v2 tags (true when one was skipped; the file stands at the
    // first byte after them, or where it stood), and the first confirmed frame from the file's
    // position on.
    static bool SkipId3v2Tags(std::FILE* file);
    static bool FindFirstFrame(std::FILE* file, int64_t fileSize, Mp3FirstFrame& first);
    // Samples per channel in one frame of this header.
    static int SamplesPerFrame(const MpaFrameHeader& header);
    // Samples per channel of the stream that begins with this first frame: exact (true in
    // *exact) from a trusted header frame, less the encoder's delay and padding; else the
    // estimate from the file's size.
    static int64_t StreamSamples(const Mp3FirstFrame& first, int64_t fileSize, bool* exact);

private:
    bool DecodeNext();  // one frame into the surplus; false at the end or on a read error
    bool Refill();
    void Remember(const uint8_t* bytes, int count);
    void Restart(int64_t fileOffset, int64_t pcmPosition);
    int64_t SkipForward(int64_t bytes);

    std::unique_ptr<MpaDecoder> m_decoder;
    Mp3FirstFrame m_first;
    MpaStreamInfo m_info;
    std::FILE* m_file = nullptr;
    int64_t m_fileSize = 0;
    int64_t m_dataLength = 0;
    bool m_exactLength = false;  // m_dataLength is the stream's end: reads stop there
    int64_t m_startTrim = 0;     // PCM bytes dropped when decoding from the first frame
    int64_t m_toTrim = 0;        // of those, still to drop
    double m_ratio = 1.0;        // file bytes per PCM byte
    bool m_readError = false;
    // Buffers are allocated by Open without being cleared: only what was read or decoded into
    // them is ever read back, and clearing them was most of the cost of opening a short file.
    // Input window over the file: m_in[m_inPos .. m_inLen) not yet consumed.
    std::unique_ptr<uint8_t[]> m_in;
    size_t m_inPos = 0, m_inLen = 0;
    int64_t m_inFilePos = 0;  // file offset of m_in[0]
    bool m_eof = false;
    // Decoded PCM of the last frame not yet delivered.
    std::unique_ptr<uint8_t[]> m_frame;
    int m_surplusPos = 0, m_surplusLen = 0;
    // The last PCM delivered, for exact seeks back; m_replay bytes of its tail are to be
    // delivered again.
    std::unique_ptr<uint8_t[]> m_recent;
    size_t m_recentCap = 0;
    size_t m_recentHead = 0, m_recentFill = 0;
    int64_t m_replay = 0;
    int64_t m_pcmPos = 0;
};
