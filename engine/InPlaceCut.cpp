// engine/InPlaceCut.cpp — removing a byte range from a buffer's own WAV in place: the tail of
// the data moves down in 4,096-byte steps, the chunk sizes are rewritten and the file truncated;
// the cue points after the data follow their audio and the fact count the frames.
#include "InPlaceCut.h"

#include "OpenWaveRegistry.h"
#include "WaveBuffer.h"
#include "WaveChunkMoves.h"
#include "WaveErrors.h"
#include "WaveFile.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kTransferBytes = 8192;
constexpr int kMoveStepBytes = 4096;

// Closes the buffer and tells why the cut failed: 0.
int FailCut(CWaveBuffer& buffer, int stringId)
{
    buffer.Close();
    ShowMessageId(stringId, Msg::Ok | Msg::IconWarning);
    return 0;
}

// The chunks after the data chunk (LIST, cue, id3 ...), from the end of the data and its pad
// byte to the end of the file.
bool ReadTrailer(CWaveFile& wav, uint32_t length, QByteArray& trailer)
{
    const int64_t from = wav.DataChunk().dataOffset + int64_t(length) + (length & 1);
    const int64_t size = wav.File().FileSize();
    if (size < 0) return false;
    if (size <= from) return true;
    trailer.resize(qsizetype(size - from));
    return wav.File().Seek(from, riff::Origin::Begin) == from &&
           wav.File().Read(trailer.data(), int64_t(trailer.size())) == int64_t(trailer.size());
}

// Writes the trailer at `at` (the new end of the data) and makes the RIFF size cover it.
bool AppendTrailer(CWaveFile& wav, int64_t at, const QByteArray& trailer)
{
    if (trailer.isEmpty()) return true;
    const int64_t riffSize = at + int64_t(trailer.size()) - wav.RiffChunk().dataOffset;
    if (riffSize > int64_t(UINT32_MAX)) return false;
    unsigned char size[4];
    for (int i = 0; i < 4; ++i) size[i] = uint8_t(uint64_t(riffSize) >> (8 * i));
    return wav.File().Seek(at, riff::Origin::Begin) == at &&
           wav.File().Write(trailer.data(), int64_t(trailer.size())) == int64_t(trailer.size()) &&
           wav.File().Seek(wav.RiffChunk().dataOffset - 4, riff::Origin::Begin) >= 0 &&
           wav.File().Write(size, 4) == 4 && wav.File().Flush();
}

// Moves the data after end down to start, positioning through the buffer (its source is the WAV).
bool MoveTail(CWaveBuffer& buffer, CWaveFile& wav, uint32_t start, uint32_t end, uint32_t length,
              std::vector<char>& transfer)
{
    if (end >= length) return buffer.Seek(start, 0) >= 0;
    uint32_t readPos = end;
    uint32_t writePos = start;
    while (readPos < length) {
        const int count = int(std::min<uint32_t>(length - readPos, kMoveStepBytes));
        if (buffer.Seek(readPos, 0) < 0 || wav.File().Read(transfer.data(), count) != count)
            return false;
        if (buffer.Seek(writePos, 0) < 0 || wav.File().Write(transfer.data(), count) != count)
            return false;
        readPos += uint32_t(count);
        writePos += uint32_t(count);
    }
    return true;
}

}  // namespace

int CutWaveInPlace(CWaveBuffer& buffer, uint32_t start, uint32_t end)
{
    if (end < start) return 0;
    const QString fileName = buffer.GetFileName();
    // Another buffer of this process reading the file would see it change under it.
    if (IsWaveOpenElsewhere(&buffer, fileName)) {
        CWaveUtils().ReportError(kWaveErrSharingViolation, fileName);
        return 0;
    }
    if (const int result = buffer.OpenForRead(fileName, false)) {
        CWaveUtils().ReportError(unsigned(result));
        return 0;
    }
    CWaveFile* wav = buffer.FileSource().Wave();
    if (!wav) return FailCut(buffer, kStringCannotReadWave);  // only a WAV is cut in place
    buffer.AlignToBlock(start, &end);  // in the file's own frames, known only once it is open
    const uint32_t length = buffer.GetDataLength();
    if (end > length) return FailCut(buffer, kStringCutSizeMismatch);
    std::vector<char> transfer;
    QByteArray trailer;
    try {
        transfer.resize(kTransferBytes);
        if (!ReadTrailer(*wav, length, trailer)) return FailCut(buffer, kStringCannotReadWave);
    } catch (const std::bad_alloc&) {
        return FailCut(buffer, kStringNoBufferMemory);
    }
    if (buffer.Seek(end, 0) < 0) return FailCut(buffer, kStringCutSizeMismatch);
    if (!MoveTail(buffer, *wav, start, end, length, transfer))
        return FailCut(buffer, kStringCannotReadWave);
    const uint32_t newLength = length - (end - start);
    if (buffer.Seek(newLength, 0) < 0 || buffer.CloseChunks(riff::kDirty) != kWaveOk)
        return FailCut(buffer, kStringCannotReadWave);
    // The data chunk (with its pad byte when the length is odd), then the chunks that followed it.
    const int64_t newSize = wav->DataChunk().dataOffset + newLength + (newLength & 1);
    const auto align = uint32_t(std::max(buffer.GetBlockAlign(), 1));
    MoveCuePoints(trailer, FramesAfterCut(start / align, end / align));
    const bool done =
        wav->File().Truncate(newSize) && AppendTrailer(*wav, newSize, trailer) &&
        (newLength == length || (wav->File().Flush() && FactFollowsData(wav->File().Descriptor())));
    buffer.Close();
    if (!done) return FailCut(buffer, kStringCannotReadWave);
    return 1;
}
