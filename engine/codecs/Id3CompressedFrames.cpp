// engine/codecs/Id3CompressedFrames.cpp — the walk follows TagLib 1.13's reading of a tag byte
// for byte (its sizes, its stops, its allowance for v2.4 tags written with v2.3 frame sizes), so
// that every frame TagLib would build is seen here at the same place.
#include "Id3CompressedFrames.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr int kHeaderBytes = 10;  // of the tag, and of a v2.3 or v2.4 frame

uint32_t BigEndian(const QByteArray& bytes)
{
    uint32_t value = 0;
    for (char c : bytes) value = value << 8 | uint8_t(c);
    return value;
}

// Four 7-bit bytes; a number with a high bit set is taken as a plain big-endian one (writers
// that got it wrong), as TagLib takes it.
uint32_t SynchSafe(const QByteArray& four)
{
    uint32_t value = 0;
    for (char c : four) {
        if (uint8_t(c) & 0x80) return BigEndian(four.leftJustified(4, '\0'));
        value = value << 7 | (uint8_t(c) & 0x7F);
    }
    return value;
}

// FF 00 read as FF, as the unsynchronisation scheme wrote it.
QByteArray Resynchronised(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (uint8_t(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

bool IsFrameId(const QByteArray& id)
{
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// What zlib inflates of input (TagLib inflates until the stream ends or the input does), but
// never more than limit + 1 bytes: past the limit the answer is "too much" whatever follows.
uint64_t InflatedBytes(const QByteArray& input, uint64_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    static thread_local unsigned char scratch[64 * 1024];
    uint64_t total = 0;
    int result = Z_OK;
    do {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        result = inflate(&stream, Z_NO_FLUSH);
        total += sizeof scratch - stream.avail_out;
    } while (result == Z_OK && stream.avail_out == 0 && total <= limit);
    inflateEnd(&stream);
    return total;
}

}  // namespace

Id3CompressedFrames::Id3CompressedFrames(const QByteArray& tag, uint32_t maxInflated)
    : m_tag(tag), m_cap(maxInflated)
{
    if (tag.size() < kHeaderBytes || !tag.startsWith("ID3")) return;
    // TagLib reads no tag whose size bytes are not 7-bit; v2.2 frames cannot be compressed.
    for (int i = 6; i < 10; ++i)
        if (uint8_t(tag[i]) & 0x80) return;
    if (uint8_t(tag[3]) < 3) return;
    m_version = uint8_t(tag[3]);
    m_body = tag.mid(kHeaderBytes);
    // Version 2.3 unsynchronises the whole tag, later versions frame by frame.
    m_decoded = m_version == 3 && (uint8_t(tag[5]) & 0x80);
    if (m_decoded) m_body = Resynchronised(m_body);
    Walk();
}

void Id3CompressedFrames::Walk()
{
    const uint8_t flags = uint8_t(m_tag[5]);
    uint32_t at = 0;
    uint32_t length = uint32_t(m_body.size());
    if (flags & 0x40) {  // an extended header, whose size TagLib always reads synch-safe
        const uint32_t extended = SynchSafe(m_body.left(4));
        if (extended <= length) {
            at += extended;
            length -= extended;
        }
    }
    if ((flags & 0x10) && length >= kHeaderBytes) length -= kHeaderBytes;  // a footer
    // TagLib's bound, wrapping as its unsigned one does for a body shorter than a frame header.
    while (at < uint32_t(length - kHeaderBytes) && at < uint32_t(m_body.size()) &&
           m_body[at] != 0) {
        Frame frame;
        if (!FrameAt(at, frame)) return;
        if (frame.compressed && !Fits(at, frame))
            m_drop.push_back({qsizetype(at), qsizetype(at) + kHeaderBytes + frame.size});
        at += kHeaderBytes + frame.size;
    }
}

// False where TagLib's frame factory gives up on the tag.
bool Id3CompressedFrames::FrameAt(qsizetype at, Frame& frame) const
{
    const qsizetype rest = m_body.size() - at;
    if (rest < kHeaderBytes) return false;
    const uint8_t flags = uint8_t(m_body[at + 9]);
    const bool v3 = m_version == 3;
    const bool compression = flags & (v3 ? 0x80 : 0x08);
    const bool encryption = flags & (v3 ? 0x40 : 0x04);
    const bool lengthIndicator = !v3 && (flags & 0x01);
    frame.size = FrameSize(at);
    if (frame.size <= (lengthIndicator ? 4u : 0u) || frame.size > uint64_t(rest)) return false;
    if (!IsFrameId(m_body.mid(at, 4))) return false;
    // An encrypted frame is kept as it is stored, never inflated.
    frame.compressed = compression && !encryption;
    return true;
}

uint32_t Id3CompressedFrames::FrameSize(qsizetype at) const
{
    if (m_version == 3) return BigEndian(m_body.mid(at + 4, 4));
    // Some writers put v2.3 sizes into v2.4 tags: TagLib takes the plain number when the
    // synch-safe one ends where no frame starts and the plain one ends where one does.
    const auto idAfter = [this, at](uint32_t size) {
        const uint32_t next = size + kHeaderBytes;  // wraps as TagLib's does
        return next <= uint64_t(m_body.size() - at) && IsFrameId(m_body.mid(at + next, 4));
    };
    const uint32_t size = SynchSafe(m_body.mid(at + 4, 4));
    if (size <= 127 || idAfter(size)) return size;
    const uint32_t plain = BigEndian(m_body.mid(at + 4, 4));
    return idAfter(plain) ? plain : size;
}

// Whether the frame keeps the tag within the cap, as zlib would inflate what TagLib hands it
// and as the frame declares; what it inflates to counts either way, so that looking at many
// frames costs no more than the cap.
bool Id3CompressedFrames::Fits(qsizetype at, const Frame& frame)
{
    if (m_tooLarge) return false;
    const uint64_t room = m_cap - m_inflated;
    const uint64_t inflated = InflatedBytes(InflaterInput(at, frame), room);
    if (inflated > room) {
        m_tooLarge = true;
        return false;
    }
    const QByteArray four = m_body.mid(at + kHeaderBytes, 4);
    const uint64_t declared = m_version == 3 ? BigEndian(four) : SynchSafe(four);
    const uint64_t before = m_inflated;
    m_inflated = before + inflated;
    if (declared > room) return false;  // it lies about its size: left out, though it is small
    m_inflated = before + std::max(declared, inflated);
    return true;
}

// TagLib inflates from after the 4 size bytes to the end of the tag, or to the end of the frame
// when a v2.4 frame is unsynchronised (it decodes that frame alone first).
QByteArray Id3CompressedFrames::InflaterInput(qsizetype at, const Frame& frame) const
{
    const bool unsynchronised =
        m_version > 3 && ((uint8_t(m_tag[5]) & 0x80) || (uint8_t(m_body[at + 9]) & 0x02));
    if (unsynchronised) return Resynchronised(m_body.mid(at + kHeaderBytes, frame.size)).mid(4);
    const qsizetype from = std::min(at + kHeaderBytes + 4, m_body.size());
    return QByteArray::fromRawData(m_body.constData() + from, m_body.size() - from);
}

QByteArray Id3CompressedFrames::WithoutDropped() const
{
    QByteArray body;
    qsizetype from = 0;
    for (const Span& span : m_drop) {
        body += m_body.mid(from, span.from - from);
        from = span.to;
    }
    body += m_body.mid(from);
    QByteArray tag = m_tag.left(kHeaderBytes);
    if (m_decoded) tag[5] = char(uint8_t(tag[5]) & 0x7F);
    const auto size = uint32_t(body.size());
    for (int i = 0; i < 4; ++i) tag[6 + i] = char((size >> (7 * (3 - i))) & 0x7F);
    return tag + body;
}

QByteArray Id3CompressedFrames::Copy() const
{
    if (m_drop.empty()) return m_tag;
    const QByteArray copy = WithoutDropped();
    return Id3CompressedFrames(copy, m_cap).Refused() == 0 ? copy : QByteArray();
}
