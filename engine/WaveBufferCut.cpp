// engine/WaveBufferCut.cpp — CWaveBuffer::CutRange: removes a byte range from the buffer's own
// WAV in place by moving the tail of the data down in 4,096-byte steps, rewriting the chunk
// sizes and truncating the file (in fast edit the cut becomes a step of the cut list).
#include "WaveBuffer.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveFile.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"

namespace {

constexpr int kTransferBytes = 8192;
constexpr int kMoveStepBytes = 4096;
constexpr int kCutCannotReadWaveString = 123;
constexpr const char* kCutSizeMismatch = "Cut size does not match file size";
constexpr const char* kNoBufferMemory = "Could not allocate buffer memory";

// Closes the buffer and tells why the cut failed: 0.
int FailCut(CWaveBuffer& buffer, int stringIdOrZero, const char* text)
{
    buffer.Close();
    if (stringIdOrZero)
        ShowMessageId(stringIdOrZero, Msg::Ok | Msg::IconWarning);
    else
        ShowMessage(QString::fromLatin1(text), Msg::Ok | Msg::IconWarning);
    return 0;
}

}  // namespace

int CWaveBuffer::CutRange(uint32_t start, uint32_t end)
{
    if (m_edits.UsesCutList()) {
        AlignToBlock(start, &end);
        return m_edits.GetCutList()->AddCutEdit(start, end) == 0 ? 1 : 0;
    }
    if (end < start) return 0;
    // Another buffer of this process reading the file would see it change under it.
    if (IsWaveOpenElsewhere(this, m_fileName)) {
        CWaveUtils().ReportError(kWaveErrSharingViolation, m_fileName);
        return 0;
    }
    if (const int result = OpenForRead(m_fileName, false)) {
        CWaveUtils().ReportError(unsigned(result));
        return 0;
    }
    if (!m_wav)
        return FailCut(*this, kCutCannotReadWaveString, nullptr);  // only a WAV is cut in place
    AlignToBlock(start, &end);  // in the file's own frames, known only once it is open
    const uint32_t length = GetDataLength();
    if (end > length) return FailCut(*this, 0, kCutSizeMismatch);
    std::vector<char> transfer;
    std::vector<char> trailer;
    try {
        transfer.resize(kTransferBytes);
        if (!ReadTrailer(length, trailer)) return FailCut(*this, kCutCannotReadWaveString, nullptr);
    } catch (const std::bad_alloc&) {
        return FailCut(*this, 0, kNoBufferMemory);
    }
    if (Seek(end, 0) < 0) return FailCut(*this, 0, kCutSizeMismatch);
    if (!MoveTail(start, end, length, transfer))
        return FailCut(*this, kCutCannotReadWaveString, nullptr);
    const uint32_t newLength = length - (end - start);
    if (Seek(newLength, 0) < 0 || CloseChunks(riff::kDirty) != kWaveOk)
        return FailCut(*this, kCutCannotReadWaveString, nullptr);
    // The data chunk (with its pad byte when the length is odd), then the chunks that followed it.
    const int64_t newSize = m_wav->DataChunk().dataOffset + newLength + (newLength & 1);
    const bool done = m_wav->File().Truncate(newSize) && AppendTrailer(newSize, trailer);
    Close();
    if (!done) return FailCut(*this, kCutCannotReadWaveString, nullptr);
    return 1;
}

// The chunks after the data chunk (LIST, cue, id3 ...), from the end of the data and its pad
// byte to the end of the file.
bool CWaveBuffer::ReadTrailer(uint32_t length, std::vector<char>& trailer)
{
    const int64_t from = m_wav->DataChunk().dataOffset + int64_t(length) + (length & 1);
    const int64_t size = m_wav->File().FileSize();
    if (size < 0) return false;
    if (size <= from) return true;
    trailer.resize(size_t(size - from));
    return m_wav->File().Seek(from, riff::Origin::Begin) == from &&
           m_wav->File().Read(trailer.data(), int64_t(trailer.size())) == int64_t(trailer.size());
}

// Writes the trailer at `at` (the new end of the data) and makes the RIFF size cover it.
bool CWaveBuffer::AppendTrailer(int64_t at, const std::vector<char>& trailer)
{
    if (trailer.empty()) return true;
    const int64_t riffSize = at + int64_t(trailer.size()) - m_wav->RiffChunk().dataOffset;
    if (riffSize > int64_t(UINT32_MAX)) return false;
    unsigned char size[4];
    for (int i = 0; i < 4; ++i) size[i] = uint8_t(uint64_t(riffSize) >> (8 * i));
    return m_wav->File().Seek(at, riff::Origin::Begin) == at &&
           m_wav->File().Write(trailer.data(), int64_t(trailer.size())) ==
               int64_t(trailer.size()) &&
           m_wav->File().Seek(m_wav->RiffChunk().dataOffset - 4, riff::Origin::Begin) >= 0 &&
           m_wav->File().Write(size, 4) == 4 && m_wav->File().Flush();
}

bool CWaveBuffer::MoveTail(uint32_t start, uint32_t end, uint32_t length,
                           std::vector<char>& transfer)
{
    if (end >= length) return Seek(start, 0) >= 0;
    uint32_t readPos = end;
    uint32_t writePos = start;
    while (readPos < length) {
        const int count = int(std::min<uint32_t>(length - readPos, kMoveStepBytes));
        if (Seek(readPos, 0) < 0 || m_wav->File().Read(transfer.data(), count) != count)
            return false;
        if (Seek(writePos, 0) < 0 || m_wav->File().Write(transfer.data(), count) != count)
            return false;
        readPos += uint32_t(count);
        writePos += uint32_t(count);
    }
    return true;
}
