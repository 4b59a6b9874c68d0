// engine/WaveChunkMoves.cpp — cue points and the fact count after an edit (see the header).
#include "WaveChunkMoves.h"

#include "platform/riff/RegularFile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// clang-format off
constexpr int64_t kRiffHeaderBytes  = 12;  // "RIFF", size, "WAVE"
constexpr int64_t kChunkHeaderBytes = 8;
constexpr int     kCuePointBytes    = 24;  // name, position, chunk id, chunk start, block start, offset
constexpr int     kCuePositionAt    = 4;
constexpr int     kCueOffsetAt      = 20;
constexpr int     kBlockAlignAt     = 12;  // in the format chunk's payload
constexpr int64_t kMaxTrailerBytes  = 64 * 1024 * 1024;
// clang-format on

uint32_t Le32(const QByteArray& bytes, int64_t at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void PutLe32(QByteArray& bytes, int64_t at, uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// The points of one cue chunk whose payload starts at `at`; the number moved.
int MoveChunkPoints(QByteArray& chunks, int64_t at, uint32_t size, const FrameMove& move)
{
    if (size < 4) return 0;
    const uint64_t count = std::min<uint64_t>(Le32(chunks, at), (size - 4) / kCuePointBytes);
    for (uint64_t i = 0; i < count; ++i) {
        const int64_t point = at + 4 + int64_t(i) * kCuePointBytes;
        const uint32_t offset = Le32(chunks, point + kCueOffsetAt);
        const uint32_t position = Le32(chunks, point + kCuePositionAt);
        const uint32_t moved = move(offset);
        PutLe32(chunks, point + kCueOffsetAt, moved);
        PutLe32(chunks, point + kCuePositionAt, position == offset ? moved : move(position));
    }
    return int(count);
}

// One chunk header of the file: its id, its size and where its payload starts.
struct ChunkHeader {
    char id[4]{};
    uint32_t size = 0;
    int64_t payload = 0;
    int64_t Next() const { return payload + int64_t(size) + (size & 1); }
    bool Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }
};

// Calls `visit` with each chunk header of the RIFF file on fd up to and with the data chunk's,
// until it answers false. False when the file is no RIFF file or a header cannot be read
// before the data chunk.
template <typename Visit>
bool WalkToData(int fd, uint32_t* riffSize, Visit visit)
{
    struct stat st {};
    unsigned char header[kRiffHeaderBytes];
    if (::fstat(fd, &st) != 0 || ::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0)
        return false;
    if (riffSize) *riffSize = qFromLittleEndian<quint32>(header + 4);
    for (int64_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= st.st_size;) {
        unsigned char bytes[kChunkHeaderBytes];
        if (::pread(fd, bytes, sizeof bytes, at) != ssize_t(sizeof bytes)) return false;
        ChunkHeader chunk;
        std::memcpy(chunk.id, bytes, 4);
        chunk.size = qFromLittleEndian<quint32>(bytes + 4);
        chunk.payload = at + kChunkHeaderBytes;
        if (!visit(chunk, st.st_size) || chunk.Is("data")) return chunk.Is("data");
        at = chunk.Next();
    }
    return false;
}

}  // namespace

bool BeginsChunk(const char* header, int64_t at, int64_t fileSize)
{
    for (int i = 0; i < 4; ++i)
        if (header[i] < 0x20 || header[i] > 0x7e) return false;
    const uint32_t size = qFromLittleEndian<quint32>(header + 4);
    return at + kChunkHeaderBytes + int64_t(size) <= fileSize;
}

int64_t WaveDataChunkEnd(int64_t payload, uint32_t storedSize, int64_t fileSize, bool chunkFollows)
{
    if (storedSize == 0 && !chunkFollows) return std::max(payload, fileSize);
    return std::min<int64_t>(payload + int64_t(storedSize) + (storedSize & 1), fileSize);
}

FrameMove FramesAfterCut(uint32_t start, uint32_t end)
{
    return [start, end](uint32_t frame) {
        if (frame < start || end <= start) return frame;
        return frame < end ? start : frame - (end - start);
    };
}

FrameMove FramesAfterInsert(uint32_t at, uint32_t count)
{
    return [at, count](uint32_t frame) {
        return frame < at ? frame
                          : uint32_t(std::min<uint64_t>(uint64_t(frame) + count, UINT32_MAX));
    };
}

int MoveCuePoints(QByteArray& chunks, const FrameMove& move)
{
    int moved = 0;
    for (int64_t at = 0; at + kChunkHeaderBytes <= chunks.size();) {
        const uint32_t size = Le32(chunks, at + 4);
        const int64_t payload = at + kChunkHeaderBytes;
        if (payload + int64_t(size) > chunks.size()) break;  // a damaged chunk: kept as it is
        if (chunks.mid(at, 4) == "cue ") moved += MoveChunkPoints(chunks, payload, size, move);
        at = payload + int64_t(size) + (size & 1);
    }
    return moved;
}

bool HoldsCuePoints(const QByteArray& chunks)
{
    QByteArray copy = chunks;
    return MoveCuePoints(copy, [](uint32_t frame) { return frame; }) > 0;
}

bool FindWaveDataEnd(int fd, WaveDataEnd& out)
{
    return WalkToData(fd, &out.riffSize, [&out, fd](const ChunkHeader& chunk, int64_t fileSize) {
        if (!chunk.Is("data")) return true;
        char next[kChunkHeaderBytes];
        const bool chunkFollows =
            ::pread(fd, next, sizeof next, chunk.payload) == ssize_t(sizeof next) &&
            BeginsChunk(next, chunk.payload, fileSize);
        out.end = WaveDataChunkEnd(chunk.payload, chunk.size, fileSize, chunkFollows);
        out.dataBytes = chunk.size;
        return true;
    });
}

bool FactFollowsData(int fd)
{
    int64_t factAt = -1;
    uint16_t blockAlign = 0;
    uint32_t dataBytes = 0;
    const bool walked = WalkToData(fd, nullptr, [&](const ChunkHeader& chunk, int64_t) {
        unsigned char align[2];
        if (chunk.Is("fmt ") && chunk.size >= kBlockAlignAt + 2 &&
            ::pread(fd, align, 2, chunk.payload + kBlockAlignAt) == 2)
            blockAlign = qFromLittleEndian<quint16>(align);
        if (chunk.Is("fact") && chunk.size >= 4) factAt = chunk.payload;
        if (chunk.Is("data")) dataBytes = chunk.size;
        return true;
    });
    if (!walked || factAt < 0 || blockAlign == 0) return true;
    unsigned char count[4];
    qToLittleEndian<quint32>(dataBytes / blockAlign, count);
    return ::pwrite(fd, count, 4, factAt) == 4;
}

bool ReadChunksAfterData(const QString& path, QByteArray& chunks)
{
    chunks.clear();
    const int fd = riff::OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    WaveDataEnd layout;
    bool ok = ::fstat(fd, &st) == 0 && FindWaveDataEnd(fd, layout) &&
              st.st_size - layout.end <= kMaxTrailerBytes;
    if (ok && st.st_size > layout.end) {
        chunks.resize(qsizetype(st.st_size - layout.end));
        ok = ::pread(fd, chunks.data(), size_t(chunks.size()), layout.end) == chunks.size();
    }
    ::close(fd);
    if (!ok) chunks.clear();
    return ok;
}
