// engine/codecs/AiffFile.cpp — see AiffFile.h.
#include "AiffFile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Reads and writes AIFF sound through one SOUNDSTREAM, which carries the format, the sample count
// and the failure flag from call to call. Reading begins with AiffReadHeader, which gathers the
// chunks into a HeaderScan, checks them and then fills the stream; AiffReadSamples counts
// remaining down from there. Writing goes through AiffBeginWrite, AiffWriteSamples and
// AiffEndWrite in that order: a provisional header comes first, remaining counts up, and the end
// call rewrites the header from it when the file can seek. Size and channels must stay the same
// throughout.
constexpr uint32_t kMaxAiffDataBytes = 0xFFFFFFFFu - kAiffHeaderBytes - 1;
// Highest rate accepted from a COMM chunk; it also keeps the cast to int32_t in AiffReadHeader
// within range.
constexpr double kMaxRate = 10000000.0;

bool IdIs(const char id[4], const char* want)
{
    return std::memcmp(id, want, 4) == 0;
}

bool ReadBytes(SOUNDSTREAM& s, void* dst, size_t n)
{
    return std::fread(dst, 1, n, s.file) == n;
}

bool Read16(SOUNDSTREAM& s, uint16_t& v)
{
    uint8_t b[2];
    if (!ReadBytes(s, b, 2)) return false;
    v = qFromBigEndian<quint16>(b);
    return true;
}

bool Read32(SOUNDSTREAM& s, uint32_t& v)
{
    uint8_t b[4];
    if (!ReadBytes(s, b, 4)) return false;
    v = qFromBigEndian<quint32>(b);
    return true;
}

void Put16(uint8_t* p, uint32_t v)
{
    qToBigEndian<quint16>(quint16(v), p);
}

void Put32(uint8_t* p, uint32_t v)
{
    qToBigEndian<quint32>(v, p);
}

int64_t Tell(SOUNDSTREAM& s)
{
    return int64_t(ftello(s.file));
}

bool SeekTo(SOUNDSTREAM& s, int64_t at)
{
    return fseeko(s.file, off_t(at), SEEK_SET) == 0;
}

// Moves forward n bytes; false when that passes the end of the file (known length) or fails.
bool Skip(SOUNDSTREAM& s, int64_t n, int64_t fileSize)
{
    if (n < 0) return false;
    if (s.seekable) {
        // A seek past the end of a file succeeds, so the target has to be compared with the length
        // here.
        const int64_t to = Tell(s) + n;
        return to <= fileSize && SeekTo(s, to);
    }
    char sink[4096];
    while (n > 0) {
        const size_t piece = size_t(std::min<int64_t>(n, sizeof sink));
        if (!ReadBytes(s, sink, piece)) return false;
        n -= int64_t(piece);
    }
    return true;
}

// Identifiers are four printable ASCII characters; anything else is not a chunk.
bool PrintableId(const char id[4])
{
    return std::all_of(id, id + 4, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Raw values from the chunks, still unchecked: AiffReadHeader judges them after the scan, since
// COMM and SSND may come in either order.
struct HeaderScan {
    bool haveComm = false;
    uint16_t channels = 0, bits = 0;
    double rate = 0;
    bool haveSound = false;
    int64_t soundPos = -1;    // file position of the offset bytes
    uint32_t soundBytes = 0;  // SSND size - 8
    uint32_t offset = 0, blockSize = 0;
};

bool ReadComm(SOUNDSTREAM& s, uint32_t size, HeaderScan& h)
{
    // Read to step over the field and then dropped; the length is worked out from the sound data
    // instead.
    uint32_t frames = 0;
    // 18 is the sum of the fields: channels 2, frames 4, bits 2 and rate 10. A longer COMM chunk
    // is refused.
    if (size != 18 || !Read16(s, h.channels) || !Read32(s, frames) || !Read16(s, h.bits))
        return false;
    // A rate cut short comes back as -1.0, which the range check in AiffReadHeader refuses.
    h.rate = ReadExtended(s);
    h.haveComm = true;
    return true;
}

bool ReadSsnd(SOUNDSTREAM& s, uint32_t size, HeaderScan& h)
{
    // The chunk size includes the offset and block size fields, 8 bytes together; a smaller size
    // would wrap soundBytes around below.
    if (size < 8 || !Read32(s, h.offset) || !Read32(s, h.blockSize)) return false;
    h.haveSound = true;
    h.soundPos = Tell(s);
    h.soundBytes = size - 8;
    return true;
}

// Scans the chunks after "FORM"/"AIFF". False on a fault that refuses the file.
bool ScanChunks(SOUNDSTREAM& s, int64_t fileSize, HeaderScan& h)
{
    for (;;) {
        char id[4];
        uint32_t size = 0;
        // The end of the file or trailing bytes that form no identifier end the scan; that is a
        // fault unless sound data was already found.
        if (!ReadBytes(s, id, 4) || !PrintableId(id)) return h.haveSound;
        if (!Read32(s, size)) return h.haveSound;
        if (IdIs(id, "ALCH")) {  // a value stands before its size
            if (!Read32(s, size)) return h.haveSound;
        }
        const int64_t body = s.seekable ? Tell(s) : 0;
        // An odd chunk is followed by a pad byte its size leaves out: size 7 takes up 8 bytes.
        const int64_t padded = int64_t(size) + (size & 1);
        int64_t consumed = 0;  // body bytes the parser read
        if (IdIs(id, "COMM")) {
            if (!ReadComm(s, size, h)) return false;
            consumed = 18;
        } else if (IdIs(id, "SSND")) {
            if (h.haveSound || !ReadSsnd(s, size, h)) return false;
            if (!s.seekable) return true;  // the samples follow; nothing after can be read first
            // Sound data running past the end of the file ends the scan there.
            if (body + padded > fileSize) return true;
        }
        if (s.seekable) {
            if (body + padded > fileSize) return h.haveSound;  // a chunk cut short by the end
            if (!SeekTo(s, body + padded)) return false;
        } else if (!Skip(s, padded - consumed, fileSize)) {
            return h.haveSound;
        }
        // True here means a clean end of the chunks, not a complete header; AiffReadHeader still
        // tests haveComm and haveSound.
        if (s.seekable && Tell(s) >= fileSize) return true;
    }
}

int32_t Sample8(const uint8_t* p)
{
    // The int8_t cast brings in the sign before scaling to 24 bits: byte 0x80 is -128 and becomes
    // -8388608.
    return int32_t(int8_t(p[0])) * 65536;
}
int32_t Sample16(const uint8_t* p, bool swap)
{
    // Big-endian in the file: read as host order, then exchanged when the host differs.
    uint16_t v = qFromUnaligned<quint16>(p);
    if (swap) v = qbswap(v);
    return int32_t(int16_t(v)) * 256;
}
int32_t Sample24(const uint8_t* p)
{
    // The three bytes go to the top of the word so that their sign bit is the word's own, and the
    // shift down extends it: FF FF FE becomes 0xFFFFFE00, then -2.
    const int32_t v = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8);
    return v >> 8;
}

// Writes at the current position, so the file must stand at its start. The caller keeps frames low
// enough that the byte count fits 32 bits.
bool WriteHeader(SOUNDSTREAM& s, uint32_t frames)
{
    const uint32_t dataBytes = frames * uint32_t(s.channels) * uint32_t(s.size);
    uint8_t h[kAiffHeaderBytes];
    std::memcpy(h, "FORM", 4);
    // 46 is the header without the first 8 bytes. The pad byte counts here but not in the SSND
    // size: 3 data bytes give 50 here and 11 there.
    Put32(h + 4, 46 + dataBytes + (dataBytes & 1));
    std::memcpy(h + 8, "AIFFCOMM", 8);
    Put32(h + 16, 18);
    Put16(h + 20, uint32_t(s.channels));
    Put32(h + 22, frames);
    Put16(h + 26, uint32_t(s.size * 8));
    PackExtended(double(s.rate), h + 28);
    std::memcpy(h + 38, "SSND", 4);
    Put32(h + 42, 8 + dataBytes);
    Put32(h + 46, 0);
    Put32(h + 50, 0);
    return std::fwrite(h, 1, sizeof h, s.file) == sizeof h;
}

}  // namespace

// Splits the value into a 15-bit exponent with sign and a 64-bit mantissa whose top bit is
// explicit. 44100 gives exponent 16398 (0x400E) and hi 0xAC440000, lo 0.
void PackExtended(double value, uint8_t bytes[10])
{
    std::memset(bytes, 0, 10);
    if (value == 0) return;
    int sign = 0;
    if (value < 0) {
        sign = 0x8000;
        value = -value;
    }
    int exponent = 0;
    double fraction = std::frexp(value, &exponent);
    uint32_t hi = 0, lo = 0;
    // Infinity and NaN both fail the fraction test and are stored with the highest exponent and a
    // zero mantissa.
    if (exponent > 16384 || !(fraction < 1)) {
        exponent = sign | 0x7FFF;
    } else {
        // The format's bias is 16383; one less is added because frexp returns a fraction from 0.5
        // up to 1, where the format's leading bit counts as 1.
        exponent += 16382;
        if (exponent < 0) {  // denormal
            fraction = std::ldexp(fraction, exponent);
            exponent = 0;
        }
        exponent |= sign;
        fraction = std::ldexp(fraction, 32);
        const double high = std::floor(fraction);
        hi = uint32_t(high);
        fraction = std::ldexp(fraction - high, 32);
        lo = uint32_t(std::floor(fraction));
    }
    Put16(bytes, uint32_t(exponent));
    Put32(bytes + 2, hi);
    Put32(bytes + 6, lo);
}

double UnpackExtended(const uint8_t bytes[10])
{
    const int exponent = qFromBigEndian<quint16>(bytes) & 0x7FFF;
    const uint32_t hi = qFromBigEndian<quint32>(bytes + 2);
    const uint32_t lo = qFromBigEndian<quint32>(bytes + 6);
    double value;
    if (exponent == 0 && hi == 0 && lo == 0) {
        value = 0;
    } else if (exponent == 0x7FFF) {
        // NaN patterns also become infinity, which the rate check in AiffReadHeader refuses.
        value = HUGE_VAL;
    } else {
        // The 31 and 63 give the top bit of hi the weight of the exponent: 0xAC440000 with
        // exponent 16398 is scaled by 2 to the -16, giving 44100.
        value = std::ldexp(double(hi), exponent - 16383 - 31) +
                std::ldexp(double(lo), exponent - 16383 - 63);
    }
    return (bytes[0] & 0x80) ? -value : value;
}

bool WriteExtended(SOUNDSTREAM& stream, double value)
{
    uint8_t bytes[10];
    PackExtended(value, bytes);
    return std::fwrite(bytes, 1, 10, stream.file) == 10;
}

double ReadExtended(SOUNDSTREAM& stream)
{
    uint8_t bytes[10];
    if (!ReadBytes(stream, bytes, 10)) return -1.0;
    return UnpackExtended(bytes);
}

int AiffReadHeader(SOUNDSTREAM& s)
{
    if (!s.file) return -1;
    // With no known length, this value keeps the comparisons with the file's end from ever
    // triggering.
    int64_t fileSize = INT64_MAX;
    if (s.seekable) {
        if (fseeko(s.file, 0, SEEK_END) != 0) return -1;
        fileSize = Tell(s);
        if (fileSize < 0 || !SeekTo(s, 0)) return -1;
    }
    char id[4];
    uint32_t formSize = 0;
    if (!ReadBytes(s, id, 4) || !IdIs(id, "FORM") || !Read32(s, formSize) || !ReadBytes(s, id, 4) ||
        !IdIs(id, "AIFF"))
        return -1;
    HeaderScan h;
    if (!ScanChunks(s, fileSize, h) || !h.haveComm || !h.haveSound || h.soundPos <= 0 ||
        h.blockSize != 0)
        return -1;
    if (h.bits != 8 && h.bits != 16 && h.bits != 24) return -1;
    if (h.channels < 1 || h.channels > kAiffMaxChannels) return -1;
    if (!(h.rate >= 1.0 && h.rate <= kMaxRate)) return -1;  // also NaN and infinity
    // An offset beyond the sound data would make the byte count below negative.
    if (h.offset > h.soundBytes) return -1;
    // The scan went on past the sound data to look at later chunks, so the position has to be set
    // back.
    if (s.seekable && !SeekTo(s, h.soundPos)) return -1;
    if (!Skip(s, h.offset, fileSize)) return -1;
    // The stream's format is set after the last check, so a refused file leaves these fields as
    // they were.
    s.channels = h.channels;
    s.rate = int32_t(h.rate);
    s.encoding = kAiffSigned;
    s.size = h.bits / 8;
    // The samples that are really there, in whole frames.
    int64_t bytes = int64_t(h.soundBytes) - h.offset;
    if (s.seekable) bytes = std::min(bytes, fileSize - Tell(s));
    const int64_t frameBytes = int64_t(s.size) * s.channels;
    // Dividing before multiplying drops an incomplete last frame: 1003 bytes of 16-bit stereo are
    // 250 frames, so 500 samples.
    s.remaining = uint32_t(std::max<int64_t>(bytes, 0) / frameBytes * s.channels);
    s.swap = true;  // the host is little-endian
    return 0;
}

int AiffReadSamples(SOUNDSTREAM& s, int32_t* samples, int count)
{
    if (!s.file || !samples || count <= 0 || s.size < 1 || s.size > 3) return 0;
    const uint32_t want = std::min<uint32_t>(uint32_t(count), s.remaining);
    std::vector<uint8_t> raw(size_t(want) * size_t(s.size));
    const size_t got = raw.empty() ? 0 : std::fread(raw.data(), 1, raw.size(), s.file);
    // Bytes of a sample cut off by the end of the file are dropped.
    const uint32_t delivered = uint32_t(got / size_t(s.size));
    for (uint32_t i = 0; i < delivered; ++i) {
        const uint8_t* p = raw.data() + size_t(i) * size_t(s.size);
        samples[i] = s.size == 1 ? Sample8(p) : s.size == 2 ? Sample16(p, s.swap) : Sample24(p);
    }
    // A short read is the end of the file: nothing more will come.
    s.remaining = delivered < want ? 0 : s.remaining - delivered;
    return int(delivered);
}

int AiffEndRead(SOUNDSTREAM& s)
{
    if (!s.file || s.seekable) return 0;
    char sink[4096];
    while (std::fread(sink, 1, sizeof sink, s.file) == sizeof sink) {
    }
    return 0;
}

int AiffBeginWrite(SOUNDSTREAM& s)
{
    s.remaining = 0;
    s.failed = false;
    s.encoding = kAiffSigned;
    s.swap = true;
    if (!s.file || s.size < 1 || s.size > 3 || s.channels < 1 || s.channels > kAiffMaxChannels ||
        s.rate <= 0) {
        s.failed = true;
        return 0;
    }
    // The frame count is not known yet, so a large one stands in, 532676608 for 16-bit stereo. It
    // stays in the file when AiffEndWrite cannot seek back.
    if (!WriteHeader(s, uint32_t(0x7F000000 / (s.size * s.channels)))) {
        s.failed = true;
        return 0;
    }
    return 1;
}

int AiffWriteSamples(SOUNDSTREAM& s, const int32_t* samples, int count)
{
    if (s.failed || !s.file || count < 0 || (count > 0 && !samples)) return 0;
    // The sum is taken in 64 bits so it cannot wrap. The limit leaves room for the header and a
    // pad byte, so the sizes in WriteHeader fit 32 bits. A block that would pass it is refused
    // whole, and failed then stops later writes and makes AiffEndWrite return -1.
    if ((uint64_t(s.remaining) + uint64_t(count)) * uint64_t(s.size) > kMaxAiffDataBytes) {
        s.failed = true;
        return 0;
    }
    std::vector<uint8_t> raw(size_t(count) * size_t(s.size));
    for (int i = 0; i < count; ++i) {
        uint8_t* p = raw.data() + size_t(i) * size_t(s.size);
        const int32_t v = samples[i];
        if (s.size == 1) {
            // Low bits are cut off without rounding, and nothing is clamped: 8388608, one above
            // the 24-bit maximum, would read back as -8388608.
            p[0] = uint8_t(v >> 16);
        } else if (s.size == 2) {
            qToBigEndian<quint16>(quint16(v >> 8), p);
        } else {
            p[0] = uint8_t(v >> 16);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v);
        }
    }
    if (!raw.empty() && std::fwrite(raw.data(), 1, raw.size(), s.file) != raw.size()) {
        s.failed = true;
        return 0;
    }
    // Counted after the whole block was written, as the final header is computed from this number.
    s.remaining += uint32_t(count);
    return 1;
}

int AiffEndWrite(SOUNDSTREAM& s)
{
    if (!s.file || s.failed) return -1;
    const uint32_t dataBytes = s.remaining * uint32_t(s.size);
    // Must come before the seek, while the file still stands behind the last sample.
    if ((dataBytes & 1) && std::fputc(0, s.file) == EOF) return -1;  // the chunk's pad byte
    if (!s.seekable) return std::fflush(s.file) == 0 ? 1 : -1;
    if (!SeekTo(s, 0)) return -1;
    // Samples are counted per channel, so the total should be a multiple of channels; the division
    // leaves an incomplete frame out of the header.
    if (!WriteHeader(s, s.remaining / uint32_t(s.channels))) return -1;
    // Flushing brings out errors of writes still held in the stdio buffer, such as a full disk.
    return std::fflush(s.file) == 0 ? 0 : -1;
}
