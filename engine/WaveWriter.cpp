// engine/WaveWriter.cpp — CWaveWriter: the open modes (append to, overwrite or create a file),
// the buffered path that stores samples straight into the file's I/O buffer, chunk finishing,
// raw writes, the silence writer and the RIFF size limit.
//
// A new file is RIFF "WAVE", a 16-byte "fmt " chunk and a "data" chunk whose sizes are patched
// when the chunks are finished: 44 bytes of header.
#include "WaveWriter.h"

#include "PathHelpers.h"
#include "RunGlobals.h"
#include "WaveErrors.h"
#include "WaveFile.h"
#include "WaveFileHeader.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kWriteWaveId = riff::FourCC("WAVE");
constexpr uint32_t kWriteFmtId = riff::FourCC("fmt ");
constexpr uint32_t kWriteDataId = riff::FourCC("data");
constexpr int kBufferedWriteBytes = 8192;
// A RIFF file counts its bytes in 32 bits: it never grows past this (even, so that the data
// chunk's pad byte fits too).
constexpr int64_t kMaxWaveFileBytes = 0xFFFFFFFELL;

// Shows the message on the GUI thread (queued when called from a device thread).
void ReportWaveTooLarge(const QString& path)
{
    const auto show = [path] {
        ShowMessageId(kStringWaveTooLarge, Msg::Ok | Msg::IconWarning, path);
    };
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

void CWaveWriter::Attach(CWaveFile* file)
{
    m_file = file;
    m_fileBuffer = riff::DirectBuffer{};
}

riff::RiffFile& CWaveWriter::File()
{
    return m_file->File();
}

riff::RiffChunk& CWaveWriter::RiffChunk()
{
    return m_file->RiffChunk();
}

riff::RiffChunk& CWaveWriter::DataChunk()
{
    return m_file->DataChunk();
}

bool CWaveWriter::Matches(const QString& path, const WAVEFORMATEX& format)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    const int info = wavefile::GetFileInfo(path, bytes, channels, rate, true);
    return info == kWaveOk && channels == format.nChannels &&
           uint32_t(rate) == format.nSamplesPerSec;
}

int CWaveWriter::Reuse(const QString& path, WAVEFORMATEX& format, int mode)
{
    if (!File().Open(path, riff::OpenMode::ReadWrite) ||
        !File().Descend(RiffChunk(), nullptr, riff::Find::Any))
        return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteFmtId;
    if (!File().Descend(DataChunk(), &RiffChunk(), riff::Find::Chunk) ||
        DataChunk().size < uint32_t(kWaveFormatFileBytes))
        return kWaveErrFormat;
    WAVEFORMATEX own;
    if (!wavefile::ReadFormatChunk(File(), DataChunk(), own)) return kWaveErrCannotWrite;
    if (!File().Ascend(DataChunk())) return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteDataId;
    if (!File().Descend(DataChunk(), &RiffChunk(), riff::Find::Chunk)) return kWaveErrFormat;
    wavefile::SettleDataSize(File(), DataChunk(), own.nBlockAlign);  // a take cut short goes on
    m_bytesWritten = 0;
    if (mode == kWriteAppend) {
        if (File().Seek(DataChunk().dataOffset + DataChunk().size, riff::Origin::Begin) < 0)
            return kWaveErrCannotWrite;
        m_bytesWritten = DataChunk().size;
    }
    format = own;
    return kWaveOk;
}

int CWaveWriter::Create(const QString& path, const WAVEFORMATEX& format)
{
    if (!File().Open(path, riff::OpenMode::Create)) return kWaveErrCannotWrite;
    RiffChunk().formType = kWriteWaveId;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteFmtId;
    DataChunk().size = kWaveFormatFileBytes;
    unsigned char bytes[kWaveFormatFileBytes];
    PackWaveFormat(FileFormat(format), bytes);
    if (!File().CreateChunk(RiffChunk(), riff::Find::Riff) || !File().CreateChunk(DataChunk()) ||
        File().Write(bytes, kWaveFormatFileBytes) != kWaveFormatFileBytes ||
        !File().Ascend(DataChunk()))
        return kWaveErrCannotWrite;
    DataChunk() = riff::RiffChunk{};
    DataChunk().id = kWriteDataId;
    if (!File().CreateChunk(DataChunk())) return kWaveErrCannotWrite;
    m_bytesWritten = 0;
    return kWaveOk;
}

void CWaveWriter::Started(const QString& path)
{
    File().SetBuffered(!m_unbuffered);
    m_writePath = path;
    m_sizeLimitReported = false;
}

int CWaveWriter::BeginBufferedWrite(int blockAlign)
{
    if (!m_file) return kWaveOk;
    if (blockAlign <= 0 || blockAlign > kBufferedWriteBytes) return kWaveErrCannotWrite;
    m_bytesWritten = 0;
    const int bytes = blockAlign * (kBufferedWriteBytes / blockAlign);
    return File().BeginDirectWrite(m_fileBuffer, bytes) ? kWaveOk : kWaveErrCannotWrite;
}

int CWaveWriter::PutSample16(int16_t value)
{
    if (g_bAbort || !m_file || !m_fileBuffer.begin) return 0;
    if (m_fileBuffer.end - m_fileBuffer.next < 2 && !AdvanceBuffer()) return 0;
    qToLittleEndian<qint16>(value, m_fileBuffer.next);
    m_fileBuffer.next += 2;
    return 1;
}

int CWaveWriter::FinishWrite(unsigned bufferFlags, unsigned dataFlags)
{
    if (!m_file) return kWaveErrCannotWrite;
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

int CWaveWriter::CloseChunks(unsigned flags)
{
    if (!m_file) return kWaveErrCannotWrite;
    DataChunk().flags |= flags;
    if (!File().Ascend(DataChunk())) return kWaveErrCannotWrite;
    RiffChunk().flags |= flags;
    if (!File().Ascend(RiffChunk())) return kWaveErrCannotWrite;
    return kWaveOk;
}

int CWaveWriter::WriteSizesSoFar()
{
    if (!m_file || !File().WriteSizesSoFar(RiffChunk(), DataChunk())) return kWaveErrCannotWrite;
    return kWaveOk;
}

int CWaveWriter::WriteRaw(const void* bytes, int count)
{
    if (!m_file || !bytes || count <= 0 || !FitsInWave(count)) return 0;
    return int(File().Write(bytes, count));
}

// Whether bytes more at the write position keep the file inside the RIFF size limit; when not,
// nothing is written and the user is told (once per file).
bool CWaveWriter::FitsInWave(int64_t bytes)
{
    if (File().Tell() + bytes <= kMaxWaveFileBytes) return true;
    if (!std::exchange(m_sizeLimitReported, true)) ReportWaveTooLarge(m_writePath);
    return false;
}

// Writes the filled part of the direct write buffer and starts it again.
bool CWaveWriter::AdvanceBuffer()
{
    const int64_t pending = m_fileBuffer.next - m_fileBuffer.begin;
    if (!FitsInWave(pending)) return false;
    m_bytesWritten += uint32_t(pending);
    return File().AdvanceDirectWrite(m_fileBuffer);
}

int CWaveWriter::WriteSilence(const WAVEFORMATEX& format, double seconds)
{
    if (!m_file || BeginBufferedWrite(format.nBlockAlign) != kWaveOk) return 0;
    const bool ok = WriteSilentFrames(format, double(format.nSamplesPerSec) * seconds);
    // The sizes are always rewritten, so that a reused file counts the silence too.
    const bool finished = ok && FinishWrite(riff::kDirty, riff::kDirty) == kWaveOk;
    File().EndDirectWrite(m_fileBuffer, false);
    return finished ? 1 : 0;
}

bool CWaveWriter::WriteSilentFrames(const WAVEFORMATEX& format, double frames)
{
    const std::vector<char> frame = SilentFrame(format);
    const auto align = ptrdiff_t(frame.size());
    for (double done = 0; done < frames; done += 1) {
        if (m_fileBuffer.end - m_fileBuffer.next < align && !AdvanceBuffer()) return false;
        std::memcpy(m_fileBuffer.next, frame.data(), frame.size());
        m_fileBuffer.next += align;
    }
    return true;
}

QString CWaveWriter::NextPartName(const QString& file) const
{
    return QString("%1_part%2.wav").arg(StripExtension(file)).arg(m_partCounter + 1);
}
