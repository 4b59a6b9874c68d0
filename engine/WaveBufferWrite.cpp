// engine/WaveBufferWrite.cpp — CWaveBuffer's WAV writer: the open modes (append to, overwrite
// or create a file), the buffered path that stores samples straight into the file's I/O
// buffer, chunk finishing, the block and sample writers and the silence writer.
//
// A new file is RIFF "WAVE", a 16-byte "fmt " chunk and a "data" chunk whose sizes are patched
// when the chunks are finished: 44 bytes of header.
#include "WaveBuffer.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveFile.h"
#include "WaveIO.h"
#include "platform/messages/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kWriteWaveId = riff::FourCC("WAVE");
constexpr uint32_t kWriteFmtId = riff::FourCC("fmt ");
constexpr uint32_t kWriteDataId = riff::FourCC("data");
constexpr int kBufferedWriteBytes = 8192;
// A RIFF file counts its bytes in 32 bits: it never grows past this (even, so that the data
// chunk's pad byte fits too).
constexpr int64_t kMaxWaveFileBytes = 0xFFFFFFFELL;
constexpr int kIdWaveTooLarge = 61902;

// Shows the message on the GUI thread (queued when called from a device thread).
void ReportWaveTooLarge(const QString& path)
{
    const auto show = [path] { ShowMessageId(kIdWaveTooLarge, Msg::Ok | Msg::IconWarning, path); };
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
}

// A 16-byte "fmt " chunk cannot describe an extensible format: such a record is written with
// the plain tag of its samples.
WAVEFORMATEX FileFormat(const WAVEFORMATEX& format)
{
    WAVEFORMATEX out = format;
    if (out.wFormatTag == kWaveFormatExtensible) out.wFormatTag = kWaveFormatPcm;
    return out;
}

// One frame of silence in the format: zero samples, 128 for unsigned 8-bit.
std::vector<char> SilentFrame(const WAVEFORMATEX& format)
{
    const char zero = format.wBitsPerSample == 8 ? char(128) : 0;
    return std::vector<char>(format.nBlockAlign, zero);
}

}  // namespace

int CWaveBuffer::OpenForWrite(const QString& path, WAVEFORMATEX& format, int mode)
{
    if (!IsAllocated()) return kWaveErrMemory;
    DropFile();
    // Creating, overwriting or appending would change a file another buffer is reading.
    if (IsWaveOpenElsewhere(this, path)) return kWaveErrSharingViolation;
    const int base = mode & ~kWriteUnbuffered;
    m_unbuffered = (mode & kWriteUnbuffered) != 0;
    int result;
    if (base != kWriteCreate && QFileInfo::exists(path)) {
        uint32_t bytes = 0;
        int channels = 0, rate = 0;
        const int info = CWaveIO::GetFileInfo(path, bytes, channels, rate, nullptr, nullptr, true,
                                              nullptr, nullptr);
        if (info != kWaveOk || channels != format.nChannels ||
            uint32_t(rate) != format.nSamplesPerSec)
            return kWaveErrFormat;
        result = ReuseForWrite(path, format, base);
    } else {
        result = CreateForWrite(path, format);
    }
    if (result != kWaveOk) {
        DropFile();
        return result;
    }
    File().SetBuffered(!m_unbuffered);
    m_writePath = path;
    m_sizeLimitReported = false;
    SetFormat(format);
    m_format.cbSize = format.cbSize;
    return kWaveOk;
}

int CWaveBuffer::ReuseForWrite(const QString& path, WAVEFORMATEX& format, int mode)
{
    SetSource(std::make_unique<CWaveFile>(), {});
    if (!File().Open(path, riff::OpenMode::ReadWrite) ||
        !File().Descend(RiffChunk(), nullptr, riff::Find::Any))
        return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteFmtId;
    if (!File().Descend(DataChunk(), &RiffChunk(), riff::Find::Chunk) ||
        DataChunk().size < uint32_t(kWaveFormatFileBytes))
        return kWaveErrFormat;
    WAVEFORMATEX own;
    if (!CWaveIO::ReadFormatChunk(File(), DataChunk(), own)) return kWaveErrCannotWrite;
    if (!File().Ascend(DataChunk())) return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteDataId;
    if (!File().Descend(DataChunk(), &RiffChunk(), riff::Find::Chunk)) return kWaveErrFormat;
    m_bytesWritten = 0;
    if (mode == kWriteAppend) {
        if (File().Seek(DataChunk().dataOffset + DataChunk().size, riff::Origin::Begin) < 0)
            return kWaveErrCannotWrite;
        m_bytesWritten = DataChunk().size;
    }
    format = own;
    return kWaveOk;
}

int CWaveBuffer::CreateForWrite(const QString& path, const WAVEFORMATEX& format)
{
    SetSource(std::make_unique<CWaveFile>(), {});
    if (!File().Open(path, riff::OpenMode::Create)) return kWaveErrCannotWrite;
    RiffChunk().formType = kWriteWaveId;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteFmtId;
    DataChunk().size = kWaveFormatFileBytes;
    unsigned char bytes[kWaveFormatFileBytes];
    PackWaveFormat(FileFormat(format), bytes);
    if (!File().CreateChunk(RiffChunk(), riff::Find::Riff) ||
        !File().CreateChunk(DataChunk()) ||
        File().Write(bytes, kWaveFormatFileBytes) != kWaveFormatFileBytes ||
        !File().Ascend(DataChunk()))
        return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteDataId;
    if (!File().CreateChunk(DataChunk())) return kWaveErrCannotWrite;
    m_bytesWritten = 0;
    return kWaveOk;
}

int CWaveBuffer::BeginBufferedWrite()
{
    if (!m_wav) return kWaveOk;
    const int align = m_format.nBlockAlign;
    if (align <= 0 || align > kBufferedWriteBytes) return kWaveErrCannotWrite;
    m_bytesWritten = 0;
    const int bytes = align * (kBufferedWriteBytes / align);
    return File().BeginDirectWrite(m_fileBuffer, bytes) ? kWaveOk : kWaveErrCannotWrite;
}

int CWaveBuffer::PutSample16(int16_t value)
{
    if (g_bAbort || !m_wav || !m_fileBuffer.begin) return 0;
    if (m_fileBuffer.end - m_fileBuffer.next < 2 && !AdvanceFileBuffer()) return 0;
    qToLittleEndian<qint16>(value, m_fileBuffer.next);
    m_fileBuffer.next += 2;
    return 1;
}

int CWaveBuffer::FinishWrite(unsigned bufferFlags, unsigned dataFlags)
{
    if (!m_wav) return kWaveErrCannotWrite;
    bool writePending = (bufferFlags & riff::kDirty) != 0;
    if (writePending && m_fileBuffer.begin) {
        const int64_t pending = m_fileBuffer.next - m_fileBuffer.begin;
        if (!FitsInWave(pending)) return kWaveErrCannotWrite;
        m_bytesWritten += uint32_t(pending);
    }
    if (!File().EndDirectWrite(m_fileBuffer, writePending)) return kWaveErrCannotWrite;
    DataChunk().flags |= dataFlags;
    if (DataChunk().flags & riff::kDirty) RiffChunk().flags |= riff::kDirty;
    if (!File().Ascend(DataChunk()) || !File().Ascend(RiffChunk())) return kWaveErrCannotWrite;
    return kWaveOk;
}

int CWaveBuffer::CloseChunks(unsigned flags)
{
    if (!m_wav) return kWaveErrCannotWrite;
    DataChunk().flags |= flags;
    if (!File().Ascend(DataChunk())) return kWaveErrCannotWrite;
    RiffChunk().flags |= flags;
    if (!File().Ascend(RiffChunk())) return kWaveErrCannotWrite;
    return kWaveOk;
}

int CWaveBuffer::WriteRaw(const void* bytes, int count)
{
    if (!m_wav || !bytes || count <= 0 || !FitsInWave(count)) return 0;
    return int(File().Write(bytes, count));
}

// Whether bytes more at the write position keep the file inside the RIFF size limit; when not,
// nothing is written and the user is told (once per file).
bool CWaveBuffer::FitsInWave(int64_t bytes)
{
    if (File().Tell() + bytes <= kMaxWaveFileBytes) return true;
    if (!std::exchange(m_sizeLimitReported, true)) ReportWaveTooLarge(m_writePath);
    return false;
}

// Writes the filled part of the direct write buffer and starts it again.
bool CWaveBuffer::AdvanceFileBuffer()
{
    const int64_t pending = m_fileBuffer.next - m_fileBuffer.begin;
    if (!FitsInWave(pending)) return false;
    m_bytesWritten += uint32_t(pending);
    return File().AdvanceDirectWrite(m_fileBuffer);
}

int CWaveBuffer::WriteBlock(int byteCount)
{
    if (!IsAllocated()) return 0;
    const int64_t limit = std::min<int64_t>(int64_t(4) * m_blockLength, m_rawBytes);
    const int count = int(std::clamp<int64_t>(byteCount, 0, limit));
    SamplesToRaw(m_pRaw, count, 0, GetBitsPerSample(), m_pBlockStart, GetFormatTag());
    return WriteRaw(m_pRaw, count);
}

int CWaveBuffer::WriteSamples(int32_t* samples, int count)
{
    if (!IsAllocated() || !samples || count <= 0 || GetBytesPerSample() == 0) return 0;
    const int64_t total = int64_t(count) * GetBytesPerSample();
    // Through the raw buffer, in pieces of whole samples when the count is larger.
    const int piece = m_rawBytes - m_rawBytes % GetBytesPerSample();
    int64_t written = 0;
    for (int64_t done = 0; done < total; done += piece) {
        const int bytes = int(std::min<int64_t>(piece, total - done));
        SamplesToRaw(m_pRaw, bytes, 0, GetBitsPerSample(),
                     samples + done / GetBytesPerSample(), GetFormatTag());
        const int result = WriteRaw(m_pRaw, bytes);
        if (result > 0) written += result;
        if (result != bytes) break;
    }
    m_bytesWritten += uint32_t(written);
    return int(written);
}

int CWaveBuffer::WriteSilence(double seconds)
{
    if (!m_wav || BeginBufferedWrite() != kWaveOk) return 0;
    const bool ok = WriteSilentFrames(double(m_format.nSamplesPerSec) * seconds);
    // The sizes are always rewritten, so that a reused file counts the silence too.
    const bool finished = ok && FinishWrite(riff::kDirty, riff::kDirty) == kWaveOk;
    File().EndDirectWrite(m_fileBuffer, false);
    return finished ? 1 : 0;
}

bool CWaveBuffer::WriteSilentFrames(double frames)
{
    const std::vector<char> frame = SilentFrame(m_format);
    const auto align = ptrdiff_t(frame.size());
    for (double done = 0; done < frames; done += 1) {
        if (m_fileBuffer.end - m_fileBuffer.next < align && !AdvanceFileBuffer()) return false;
        std::memcpy(m_fileBuffer.next, frame.data(), frame.size());
        m_fileBuffer.next += align;
    }
    return true;
}
