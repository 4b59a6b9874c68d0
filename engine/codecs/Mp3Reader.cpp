// engine/codecs/Mp3Reader.cpp — MPEG audio files as PCM streams.
#include "Mp3Reader.h"

#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kInputBytes = 65536;
constexpr size_t kRefillBelow = 8192;     // more than two of the largest frames
constexpr size_t kRecentBytes = 1 << 20;  // PCM kept for exact seeks back
constexpr int64_t kSearchBytes = 256 * 1024;
constexpr int kFrequencyLimit = 24000;

bool IsSyncCandidate(const uint8_t* p)
{
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0;
}

int PaddingBytes(const MpaFrameHeader& h)
{
    return h.padding ? (h.layer == 3 ? 4 : 1) : 0;
}

bool SameStream(const MpaFrameHeader& a, const MpaFrameHeader& b)
{
    return a.sync == b.sync && a.id == b.id && a.layer == b.layer &&
           a.sampleRateIndex == b.sampleRateIndex;
}

// The smallest frame of this stream: the frame at its lowest bit rate (a free-format stream
// keeps one size).
int SmallestFrameBytes(const uint8_t* header, int size)
{
    uint8_t lowest[4] = {header[0], header[1], uint8_t((header[2] & 0x0D) | 0x10), header[3]};
    if ((header[2] & 0xF0) == 0) return size;
    MpaFrameHeader h;
    const int bytes = mpa_header_parse(lowest, 4, h);
    return bytes > 0 ? bytes : size;
}

// Which encoders write a LAME tag after the header frame's fields: lame itself and FFmpeg.
bool IsLameTag(const uint8_t* p)
{
    return std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "Lavf", 4) == 0 ||
           std::memcmp(p, "Lavc", 4) == 0;
}

// Reads a "Xing"/"Info" header frame (Layer III only) into first: whether the frame is one,
// its frame count checked against the bytes that follow it in the file, and the encoder delay
// and padding of its LAME tag.
void ReadHeaderFrame(const uint8_t* frame, int bytes, int64_t fileSize, Mp3FirstFrame& first)
{
    const MpaFrameHeader& h = first.header;
    const int frameBytes = first.size + PaddingBytes(h);
    first.audioOffset = first.offset;
    if (h.layer != 1) return;
    const int side = h.id ? (h.mode == 3 ? 17 : 32) : (h.mode == 3 ? 9 : 17);
    int at = 4 + (h.protection ? 0 : 2) + side;  // after the header, its CRC and side info
    if (at + 8 > bytes) return;
    if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0) return;
    first.headerFrame = true;
    first.audioOffset = first.offset + frameBytes;
    const uint32_t flags = qFromBigEndian<quint32>(frame + at + 4);
    at += 8;
    int64_t frames = -1;
    if (flags & 1) {
        if (at + 4 > bytes) return;
        frames = qFromBigEndian<quint32>(frame + at);
        at += 4;
    }
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    const int64_t rest = std::max<int64_t>(fileSize - first.audioOffset, 0);
    if (frames < 0 || frames * SmallestFrameBytes(frame, first.size) > rest) return;
    first.xingFrames = frames;
    // The LAME tag: 9 bytes of encoder name, ..., at 21 the delay and padding (12 bits each).
    if (at + 24 > bytes || !IsLameTag(frame + at)) return;
    const uint8_t* d = frame + at + 21;
    const int delay = d[0] << 4 | d[1] >> 4;
    const int padding = (d[1] & 0x0F) << 8 | d[2];
    if (int64_t(delay) + padding < frames * Mp3Reader::SamplesPerFrame(h)) {
        first.encoderDelay = delay;
        first.encoderPadding = padding;
    }
}

// A regular file only: a named pipe called "x.mp3" would block the open, a device never end.
std::FILE* OpenFile(const QString& path)
{
    return riff::OpenRegularStream(path);
}

}  // namespace

// Not value-initialised: Open resets the decoder before any use, and clearing its tables here as
// well doubled the cost of opening a short file.
Mp3Reader::Mp3Reader() : m_decoder(std::make_unique_for_overwrite<MpaDecoder>()) {}

Mp3Reader::~Mp3Reader()
{
    Close();
}

void Mp3Reader::Close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_in.reset();
    m_frame.reset();
    m_recent.reset();
    m_recentCap = 0;
    m_surplusLen = 0;
}

int Mp3Reader::SamplesPerFrame(const MpaFrameHeader& h)
{
    if (h.layer == 3) return 384;
    if (h.layer == 1 && !h.id) return 576;
    return 1152;
}

bool Mp3Reader::SkipId3v2Tags(std::FILE* file)
{
    bool skipped = false;
    for (;;) {
        const int64_t start = ftello(file);
        uint8_t tag[10];
        if (std::fread(tag, 1, 10, file) != 10 || std::memcmp(tag, "ID3", 3) != 0 ||
            tag[3] == 0xFF || tag[4] == 0xFF || ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80)) {
            fseeko(file, start, SEEK_SET);
            return skipped;
        }
        // Synchsafe size: seven bits per byte; a v2.4 footer adds ten bytes.
        const int64_t size =
            int64_t(tag[6]) << 21 | int64_t(tag[7]) << 14 | int64_t(tag[8]) << 7 | tag[9];
        const int64_t footer = (tag[3] >= 4 && (tag[5] & 0x10)) ? 10 : 0;
        if (fseeko(file, start + 10 + size + footer, SEEK_SET) != 0) return skipped;
        skipped = true;
    }
}

bool Mp3Reader::FindFirstFrame(std::FILE* file, int64_t fileSize, Mp3FirstFrame& first)
{
    const int64_t start = ftello(file);
    if (start < 0) return false;
    // Sized by the file, and not cleared: only the bytes read are looked at.
    const size_t bytes = size_t(std::clamp<int64_t>(fileSize - start, 0, kSearchBytes));
    const auto window = std::make_unique_for_overwrite<uint8_t[]>(bytes);
    const size_t n = std::fread(window.get(), 1, bytes, file);
    const bool wholeRest = start + int64_t(n) >= fileSize;
    for (size_t p = 0; p + 4 <= n; ++p) {
        if (!IsSyncCandidate(&window[p])) continue;
        MpaFrameHeader h;
        int bitrate = 0;
        const int size = mpa_header_parse_bitrate(&window[p], int(n - p), h, bitrate);
        if (size <= 0) continue;
        const size_t next = p + size_t(size) + size_t(PaddingBytes(h));
        bool confirmed = false;
        if (next + 4 <= n) {
            MpaFrameHeader h2;
            confirmed = IsSyncCandidate(&window[next]) &&
                        mpa_header_parse(&window[next], 4, h2) != 0 && SameStream(h, h2);
            if (!confirmed && h2.sync && SameStream(h, h2) && h2.bitrateIndex == 0)
                confirmed = true;
        }
        // The last frame of the file: only the end or an ID3v1 tag may follow.
        if (!confirmed && wholeRest && next <= n)
            confirmed = next == n || (n - next == 128 && std::memcmp(&window[next], "TAG", 3) == 0);
        if (!confirmed) continue;
        first = Mp3FirstFrame{};
        first.header = h;
        first.size = size;
        first.bitrate = bitrate;
        first.offset = start + int64_t(p);
        ReadHeaderFrame(&window[p], int(std::min(n - p, size_t(size))), fileSize, first);
        return true;
    }
    return false;
}

Mp3Reader::OpenResult Mp3Reader::Open(const QString& path)
{
    Close();
    m_file = OpenFile(path);
    if (!m_file) return kCannotOpen;
    fseeko(m_file, 0, SEEK_END);
    m_fileSize = std::max<int64_t>(ftello(m_file), 0);
    fseeko(m_file, 0, SEEK_SET);
    SkipId3v2Tags(m_file);
    MpaDecoder& dec = *m_decoder;
    mpa_decoder_reset(dec, 1);
    if (!FindFirstFrame(m_file, m_fileSize, m_first) ||
        !mpa_decoder_setup(dec, m_first.header, m_first.size, 0, 0, 0, kFrequencyLimit)) {
        Close();
        return kNoFrame;
    }
    mpa_decoder_get_info(dec, m_info);
    const int64_t blockAlign = int64_t(m_info.channels) * 2;
    m_dataLength = StreamSamples(m_first, m_fileSize, &m_exactLength) * blockAlign;
    m_startTrim = m_first.encoderDelay > 0 || m_first.encoderPadding > 0
                      ? (m_first.encoderDelay + kMp3DecoderDelay) * blockAlign
                      : 0;
    const int64_t audioBytes = m_fileSize - m_first.audioOffset;
    m_ratio = m_dataLength > 0 ? double(audioBytes) / double(m_dataLength) : 1.0;
    m_in = std::make_unique_for_overwrite<uint8_t[]>(kInputBytes);
    m_frame = std::make_unique_for_overwrite<uint8_t[]>(kMpaMaxOutputBytes);
    m_recent = std::make_unique_for_overwrite<uint8_t[]>(kRecentBytes);
    m_recentCap = kRecentBytes;
    Restart(m_first.audioOffset, 0);
    return kOpened;
}

int64_t Mp3Reader::StreamSamples(const Mp3FirstFrame& first, int64_t fileSize, bool* exact)
{
    const int perFrame = SamplesPerFrame(first.header);
    if (exact) *exact = first.xingFrames >= 0;
    if (first.xingFrames >= 0)
        return first.xingFrames * perFrame - first.encoderDelay - first.encoderPadding;
    const int64_t frameBytes = std::max(first.size + PaddingBytes(first.header), 1);
    return std::max<int64_t>(fileSize - first.audioOffset, 0) / frameBytes * perFrame;
}

void Mp3Reader::Restart(int64_t fileOffset, int64_t pcmPosition)
{
    fileOffset = std::clamp<int64_t>(fileOffset, m_first.audioOffset, m_fileSize);
    // Only a start at the stream's first frame knows where the encoder's delay ends.
    m_toTrim = fileOffset == m_first.audioOffset && pcmPosition == 0 ? m_startTrim : 0;
    m_eof = fseeko(m_file, fileOffset, SEEK_SET) != 0;
    m_inFilePos = fileOffset;
    m_inPos = m_inLen = 0;
    m_surplusPos = m_surplusLen = 0;
    m_recentHead = m_recentFill = 0;
    m_replay = 0;
    m_pcmPos = pcmPosition;
    m_readError = false;
    // A fresh set-up clears the reservoir and the filter histories: after a jump the first
    // frames decode to silence instead of from stale data.
    mpa_decoder_setup(*m_decoder, m_first.header, m_first.size, 0, 0, 0, kFrequencyLimit);
}

bool Mp3Reader::Refill()
{
    if (m_eof) return false;
    const size_t rest = m_inLen - m_inPos;
    std::memmove(m_in.get(), m_in.get() + m_inPos, rest);
    m_inFilePos += int64_t(m_inPos);
    m_inPos = 0;
    m_inLen = rest;
    const size_t got = std::fread(m_in.get() + rest, 1, kInputBytes - rest, m_file);
    m_inLen += got;
    if (got == 0) {
        m_eof = true;
        m_readError = std::ferror(m_file) != 0;
    }
    return got > 0;
}

bool Mp3Reader::DecodeNext()
{
    for (;;) {
        if (m_inLen - m_inPos < kRefillBelow) Refill();
        const size_t avail = m_inLen - m_inPos;
        if (avail < 4) return false;
        const uint8_t* p = m_in.get() + m_inPos;
        if (!IsSyncCandidate(p)) {
            const uint8_t* q = p + 1;
            const uint8_t* end = p + avail - 1;
            while (q < end && !IsSyncCandidate(q)) ++q;
            m_inPos = size_t(q - m_in.get());
            continue;
        }
        MpaFrameHeader h;
        int need = mpa_header_parse(p, 4, h);
        need = need > 0 ? need + PaddingBytes(h) : m_first.size + PaddingBytes(h);
        if (size_t(need) > avail && !m_eof) {
            Refill();
            continue;
        }
        const MpaDecodeResult r = mpa_decode_frame(*m_decoder, p, int(avail), m_frame.get());
        if (r.consumed <= 0) {
            ++m_inPos;  // no frame of this stream here: resynchronise
            continue;
        }
        m_inPos += size_t(r.consumed);
        const int trimmed = int(std::min<int64_t>(m_toTrim, r.written));
        m_toTrim -= trimmed;
        m_surplusPos = trimmed;
        m_surplusLen = r.written - trimmed;
        if (m_surplusLen == 0) continue;
        return true;
    }
}

void Mp3Reader::Remember(const uint8_t* bytes, int count)
{
    const size_t cap = m_recentCap;
    for (int done = 0; done < count;) {
        const size_t n = std::min(size_t(count - done), cap - m_recentHead);
        std::memcpy(m_recent.get() + m_recentHead, bytes + done, n);
        m_recentHead = (m_recentHead + n) % cap;
        done += int(n);
    }
    m_recentFill = std::min(cap, m_recentFill + size_t(count));
}

int Mp3Reader::Read(void* dst, int length)
{
    if (!m_file || !dst || length <= 0) return 0;
    // A stream of known length ends there: the encoder's padding is no audio.
    if (m_exactLength) length = int(std::clamp<int64_t>(m_dataLength - m_pcmPos, 0, length));
    if (length == 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    int delivered = 0;
    const size_t cap = m_recentCap;
    while (m_replay > 0 && delivered < length) {
        const size_t from = (m_recentHead + cap - size_t(m_replay)) % cap;
        const int n = int(std::min<int64_t>({m_replay, length - delivered, int64_t(cap - from)}));
        std::memcpy(out + delivered, m_recent.get() + from, size_t(n));
        delivered += n;
        m_replay -= n;
    }
    while (delivered < length) {
        if (m_surplusLen == 0 && !DecodeNext()) break;
        const int n = std::min(m_surplusLen, length - delivered);
        std::memcpy(out + delivered, m_frame.get() + m_surplusPos, size_t(n));
        Remember(m_frame.get() + m_surplusPos, n);
        m_surplusPos += n;
        m_surplusLen -= n;
        delivered += n;
    }
    m_pcmPos += delivered;
    if (delivered == 0 && m_readError) return -1;
    return delivered;
}

int64_t Mp3Reader::SkipForward(int64_t bytes)
{
    const int64_t room = std::min<int64_t>(bytes, 65536);
    const auto scratch = std::make_unique_for_overwrite<uint8_t[]>(size_t(room));
    while (bytes > 0) {
        const int got = Read(scratch.get(), int(std::min(bytes, room)));
        if (got <= 0) break;
        bytes -= got;
    }
    return m_pcmPos;
}

int64_t Mp3Reader::Seek(int64_t offset, int origin)
{
    if (!m_file) return -1;
    int64_t target = offset;
    if (origin == 1)
        target = m_pcmPos + offset;
    else if (origin == 2)
        target = m_dataLength + offset;
    if (target < 0) return -1;
    if (origin == 1 && offset == 0) return m_pcmPos;
    const int64_t back = m_pcmPos - target;
    const int64_t kept = int64_t(m_recentFill) - m_replay;
    if (target != 0 && back > 0 && back <= kept) {  // within the PCM just delivered
        // The undelivered surplus follows the replayed bytes, so it stays.
        m_replay += back;
        m_pcmPos = target;
        return m_pcmPos;
    }
    if (target != 0 && back <= 0 && -back <= 4 * int64_t(kInputBytes)) return SkipForward(-back);
    Restart(m_first.audioOffset + int64_t(double(target) * m_ratio), target);
    return m_pcmPos;
}
