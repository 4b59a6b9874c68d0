// engine/WaveBufferWrite.cpp — CWaveBuffer's side of writing: opening its WAV for the writer
// (append to, overwrite or create a file) and the block and sample writers, which convert
// internal samples to the file's format before the writer writes them.
#include "WaveBuffer.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveFile.h"

#include <QFileInfo>

#include <algorithm>

int CWaveBuffer::OpenForWrite(const QString& path, WAVEFORMATEX& format, int mode)
{
    if (!IsAllocated()) return kWaveErrMemory;
    DropFile();
    // Creating, overwriting or appending would change a file another buffer is reading.
    if (IsWaveOpenElsewhere(this, path)) return kWaveErrSharingViolation;
    const int base = mode & ~kWriteUnbuffered;
    m_writer.SetUnbuffered((mode & kWriteUnbuffered) != 0);
    const bool reuse = base != kWriteCreate && QFileInfo::exists(path);
    if (reuse && !CWaveWriter::Matches(path, format)) return kWaveErrFormat;
    SetSource(std::make_unique<CWaveFile>(), {});
    const int result = reuse ? m_writer.Reuse(path, format, base) : m_writer.Create(path, format);
    if (result != kWaveOk) {
        DropFile();
        return result;
    }
    m_writer.Started(path);
    SetFormat(format);
    m_format.cbSize = format.cbSize;
    return kWaveOk;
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
        SamplesToRaw(m_pRaw, bytes, 0, GetBitsPerSample(), samples + done / GetBytesPerSample(),
                     GetFormatTag());
        const int result = WriteRaw(m_pRaw, bytes);
        if (result > 0) written += result;
        if (result != bytes) break;
    }
    m_writer.AddBytesWritten(uint32_t(written));
    return int(written);
}
