// engine/WaveChunkMoves.h — what an edit that moves a wave's audio does to the wave's own chunks
// around the data: each cue point follows the audio it marks (a point inside a cut goes to the
// cut's start, the audio that is there now), and the "fact" chunk's sample count follows the
// data's frame count. The in-place edits (InPlaceCut, WaveEditWork) and the fast-edit render
// share these rules, so a file edited either way marks the same audio.
#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Where frame f of the wave before an edit is after it (frames from the data's start).
using FrameMove = std::function<uint32_t(uint32_t)>;

// [start, end) frames cut out: later frames move down, a frame inside goes to start.
FrameMove FramesAfterCut(uint32_t start, uint32_t end);
// `count` frames put in at frame `at`: the frame at `at` and every later one move up.
FrameMove FramesAfterInsert(uint32_t at, uint32_t count);

// Moves every point of the "cue " chunks in `chunks` (whole RIFF chunks one after the other, as
// after a wave's data); a damaged chunk, and points past its size, stay as they are. The number
// of points moved.
int MoveCuePoints(QByteArray& chunks, const FrameMove& move);
// Whether `chunks` hold a cue point.
bool HoldsCuePoints(const QByteArray& chunks);

// Whether the 8 bytes at `at` of a file of fileSize bytes begin a chunk: an identifier of four
// printable characters and a size that fits in the file. A data size of 0 followed by one is an
// empty wave's, not a size never written.
bool BeginsChunk(const char* header, int64_t at, int64_t fileSize);

// Where a "data" chunk whose payload starts at `payload` ends (with its pad byte) in a file of
// fileSize bytes: at its stored size, within the file; a size never written (0 with no chunk
// after it: a take cut short) runs to the end of the file, as the reader takes it
// (wavefile::SettleDataSize), so that none of its audio is taken for chunks after the data.
int64_t WaveDataChunkEnd(int64_t payload, uint32_t storedSize, int64_t fileSize, bool chunkFollows);

// Where the data chunk of the wave open on `fd` ends (with its pad byte, within the file), its
// size and the RIFF size as stored; false for a file that is no RIFF file with a data chunk.
struct WaveDataEnd {
    int64_t end = 0;
    uint32_t riffSize = 0;
    uint32_t dataBytes = 0;
};
bool FindWaveDataEnd(int fd, WaveDataEnd& out);

// Sets the sample count of the "fact" chunk before the data of the wave open read-write on `fd`
// to the data's frame count (data bytes over the format's block align). True when done or when
// the wave has no fact chunk.
bool FactFollowsData(int fd);

// The chunks after the data of the wave at `path` (a regular file), as an undo keeps them; false
// when the file cannot be read or they are larger than a wave's sane trailer.
bool ReadChunksAfterData(const QString& path, QByteArray& chunks);
