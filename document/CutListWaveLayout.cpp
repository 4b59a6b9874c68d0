// document/CutListWaveLayout.cpp — see CutListWaveLayout.h.
#include "CutListWaveLayout.h"

#include "engine/WaveChunkMoves.h"
#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

// Keeps the chunks around a recording's audio so that new data can be wrapped in them. Read loads
// the bytes before the data into m_head and those after it into m_tail, and falls back to Plain's
// header without a tail when a step fails. Head, Tail and FileBytes work from these stored bytes
// and leave them unchanged, so one Read serves repeated calls. m_head ends with the data chunk's
// size field, which is why that field is found in its last four bytes.
constexpr int64_t kMaxHeadBytes = 16 * 1024 * 1024;  // chunks before the data
constexpr int64_t kMaxTailBytes = 64 * 1024 * 1024;  // chunks after it
constexpr int kChunkHeaderBytes = 8;

uint32_t Le32(const QByteArray& bytes, int64_t at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void PutLe32(QByteArray& bytes, int64_t at, uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

QByteArray Le(uint32_t value, int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) out[i] = char(value >> (8 * i));
    return out;
}

}  // namespace

void CutListWaveLayout::Plain(const WAVEFORMATEX& format)
{
    m_head = QByteArray("RIFF") + Le(0, 4) + "WAVEfmt " + Le(16, 4) + Le(format.wFormatTag, 2) +
             Le(format.nChannels, 2) + Le(format.nSamplesPerSec, 4) +
             Le(format.nAvgBytesPerSec, 4) + Le(format.nBlockAlign, 2) +
             Le(format.wBitsPerSample, 2) + "data" + Le(0, 4);
    m_tail.clear();
    // ReadChunks may have set this before it failed; a leftover offset would make Head write a
    // sample count into the plain header.
    m_factAt = -1;
}

void CutListWaveLayout::Read(const QString& recording, const WAVEFORMATEX& format)
{
    // Set before the first return to Plain, and at least 1, because Head divides by it.
    m_blockAlign = std::max<uint16_t>(format.nBlockAlign, 1);
    QFile file;
    if (!riff::OpenRegularFile(file, recording) || !ReadChunks(file)) return Plain(format);
    const uint32_t dataBytes = Le32(m_head, m_head.size() - 4);
    const QByteArray next = file.seek(m_head.size()) ? file.read(8) : QByteArray();
    const bool chunkFollows =
        next.size() == 8 && BeginsChunk(next.constData(), m_head.size(), file.size());
    const int64_t tailAt = WaveDataChunkEnd(m_head.size(), dataBytes, file.size(), chunkFollows);
    const int64_t tailBytes = file.size() - tailAt;
    if (tailBytes > kMaxTailBytes) return Plain(format);
    m_tail.clear();
    if (tailBytes > 0 &&
        (!file.seek(tailAt) || (m_tail = file.read(tailBytes)).size() != tailBytes))
        return Plain(format);
}

// The chunks from the RIFF header to the data chunk's header; false when the file is no WAVE
// file with a format chunk before its data, or those chunks are larger than a sane header.
bool CutListWaveLayout::ReadChunks(QFile& file)
{
    QByteArray head = file.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return false;
    m_factAt = -1;
    bool format = false;
    for (;;) {
        const QByteArray header = file.read(kChunkHeaderBytes);
        if (header.size() != kChunkHeaderBytes) return false;
        const uint32_t size = Le32(header, 4);
        if (header.startsWith("data")) {
            m_head = head + header;
            return format;
        }
        // An odd chunk is followed by a pad byte, so a size of 5 takes 6 bytes. The 64-bit sum
        // cannot wrap for sizes near 4 GB.
        const int64_t stored = int64_t(size) + (size & 1);
        if (head.size() + kChunkHeaderBytes + stored > kMaxHeadBytes) return false;
        const QByteArray payload = file.read(stored);
        if (payload.size() != stored) return false;
        if (header.startsWith("fmt ")) format = true;
        // The chunk is not in head yet, so its payload starts 8 bytes past the present end: after
        // the 12-byte RIFF header and a 24-byte format chunk, at 36 + 8 = 44.
        if (header.startsWith("fact") && size >= 4) m_factAt = int(head.size()) + kChunkHeaderBytes;
        head += header + payload;
    }
}

QByteArray CutListWaveLayout::Head(uint32_t dataBytes, uint32_t tailBytes) const
{
    QByteArray head = m_head;
    // The RIFF size omits the file's first 8 bytes and counts the pad byte of odd data: a 44-byte
    // head, 1001 data bytes and no tail give 36 + 1001 + 1 = 1038.
    const uint64_t riff = uint64_t(head.size()) - 8 + dataBytes + (dataBytes & 1) + tailBytes;
    PutLe32(head, 4, uint32_t(std::min<uint64_t>(riff, UINT32_MAX)));
    PutLe32(head, head.size() - 4, dataBytes);
    if (m_factAt >= 0) PutLe32(head, m_factAt, dataBytes / m_blockAlign);
    return head;
}

QByteArray CutListWaveLayout::Tail(const std::function<uint32_t(uint32_t)>& moveFrame) const
{
    // Moving the cues in a copy keeps one call's moves out of the next.
    QByteArray tail = m_tail;
    MoveCuePoints(tail, moveFrame);
    return tail;
}

int64_t CutListWaveLayout::FileBytes(uint32_t dataBytes) const
{
    const int64_t bytes = m_head.size() + int64_t(dataBytes) + (dataBytes & 1) + m_tail.size();
    // The limit is on the RIFF size field, which is 8 less than the file's size.
    return bytes - 8 > int64_t(UINT32_MAX) ? -1 : bytes;
}
