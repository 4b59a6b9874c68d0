// engine/WaveBuffer.cpp — the reading side of the source (open, read, seek, position, close).
#include "WaveBuffer.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveFile.h"
#include "SampleBytes.h"
#include "WaveUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CWaveBuffer::CWaveBuffer(int blockLength, int historyLength)
    : CSampleBlock(blockLength, historyLength)
{
}

CWaveBuffer::~CWaveBuffer()
{
    UnregisterOpenWave(this);
}

// Opening ----------------------------------------------------------------------------------

int CWaveBuffer::OpenForRead(const QString& path, bool readOnly)
{
    std::lock_guard lock(m_bufferLock);
    if (!IsAllocated()) return kWaveErrMemory;
    m_outputMode = 0;
    m_readOnly = readOnly;
    ICutListSource* cutList = m_edits.UsesCutList() ? m_edits.GetCutList() : nullptr;
    if (path != m_fileName && cutList && cutList->IsOpen()) cutList->Reset(false);
    if (cutList && cutList->IsOpen()) {
        // The document's own cut list only rewinds, even for a read-only open: starting it
        // again would delete the session or leave it unable to record edits.
        cutList->ResetReadPosition();
        if (WAVEFORMATEX format; cutList->GetFormat(format)) m_format = format;
    } else {
        if (const int result = OpenSource(path, readOnly)) return result;
        m_fileName = path;
        if (cutList) {
            const int result = OpenCutList(readOnly);
            DropFile();  // from now on the cut list reads the file
            if (result) return result;
        }
    }
    // The array is not cleared here: a run clears the history and block it reads before its
    // first block (ClearBlock), and clearing them at every open as well cost more than reading
    // a short file.
    ResetClipLimits();
    return kWaveOk;
}

// The source for the file's type: the WAV itself, or the opener the source table gives.
int CWaveBuffer::OpenSource(const QString& path, bool readOnly)
{
    DropFile();
    const int type = CWaveUtils::GetFileType(path);
    int result = kWaveErrFormat;
    std::unique_ptr<IWaveSource> source;
    if (type == CWaveUtils::kTypeWav) {
        const auto mode = readOnly ? riff::OpenMode::Read : riff::OpenMode::ReadWrite;
        source = CWaveFile::Open(path, mode, result);
    } else if (const WaveSourceEntry entry = FindWaveSource(type); entry.open) {
        source = entry.open(path, readOnly, result);
    }
    if (!source) return result;
    UseSource(std::move(source), path);
    return kWaveOk;
}

int CWaveBuffer::OpenCutList(bool readOnly)
{
    const CWaveFile* wav = m_file.Wave();
    const uint32_t dataBytes = wav ? wav->DataChunk().size : m_file.ClosedDataBytes();
    return m_edits.GetCutList()->Open(m_fileName, m_format, dataBytes, readOnly);
}

void CWaveBuffer::UseSource(std::unique_ptr<IWaveSource> source, const QString& path)
{
    const auto lock = m_file.Lock();
    m_format = source->Format();
    SetSource(std::move(source), path);
}

void CWaveBuffer::SetSource(std::unique_ptr<IWaveSource> source, const QString& path)
{
    const auto lock = m_file.Lock();
    m_file.Set(std::move(source));
    m_writer.Attach(m_file.Wave());
    if (m_file.Wave() && !path.isEmpty()) RegisterOpenWave(this, path);
}

void CWaveBuffer::DropFile()
{
    const auto lock = m_file.Lock();
    m_file.Drop();
    m_writer.Attach(nullptr);
    UnregisterOpenWave(this);
}

IWaveSource* CWaveBuffer::Source() const
{
    return m_edits.UsesCutList() ? m_edits.CutListSource() : m_file.Get();
}

void CWaveBuffer::Close()
{
    std::lock_guard lock(m_bufferLock);
    if (m_edits.UsesCutList()) m_edits.GetCutList()->CloseSourceFiles();
    DropFile();
    m_pRead = m_pWrite = m_pBlockStart;
}

void CWaveBuffer::SetFileName(const QString& path)
{
    if (m_file.Wave()) Close();
    m_fileName = path;
}

QString CWaveBuffer::GetPeakFileName() const
{
    return CWaveUtils::PeakFileNameOf(m_fileName);
}

// Reading and position ---------------------------------------------------------------------

int CWaveBuffer::ReadRaw(void* dst, int byteCount)
{
    if (!dst || byteCount <= 0) return 0;
    const auto lock = m_file.Lock();
    IWaveSource* source = Source();
    return source ? source->Read(dst, byteCount) : 0;
}

int CWaveBuffer::ReadBlock()
{
    if (!IsAllocated()) return 0;
    {
        const auto lock = m_file.Lock();
        if (const IWaveSource* source = Source(); source && !source->ReadsRawBlocks()) return 0;
    }
    const int bytes = m_blockLength * GetBytesPerSample();
    const int room = int((m_pArrayLast - m_pBlockStart + 1) * int64_t(sizeof(int32_t)));
    const int result = ReadRaw(m_pBlockStart, std::min(bytes, room));
    m_pRead = m_pBlockStart;
    return result;
}

int CWaveBuffer::ReadSamples(int count)
{
    if (!IsAllocated() || GetBytesPerSample() == 0) return 0;
    const int64_t bytes = std::min<int64_t>(int64_t(count) * GetBytesPerSample(), m_rawBytes);
    const int read = ReadRaw(m_pRaw, int(bytes));
    if (read <= 0) return read;
    return LoadRaw(m_pRaw, read, 0);
}

int CWaveBuffer::ReadSamplesTo(int32_t* out, int count)
{
    if (!out || count <= 0) return 0;
    // Left uninitialised: the read fills what is converted, and zeroing a block that size on
    // every call cost as much as the conversion.
    const size_t size = size_t(count) * size_t(GetBytesPerSample());
    std::unique_ptr<uint8_t[]> bytes;
    try {
        bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int read = ReadRaw(bytes.get(), int(size));
    if (read <= 0) return read;
    return RawToSamples(bytes.get(), read, GetBitsPerSample(), out, GetFormatTag());
}

int64_t CWaveBuffer::Seek(int64_t offset, int origin)
{
    const auto lock = m_file.Lock();
    IWaveSource* source = Source();
    return source ? source->Seek(offset, origin) : -1;
}

int64_t CWaveBuffer::GetPosition() const
{
    const auto lock = m_file.Lock();
    const IWaveSource* source = Source();
    return source ? source->Position() : 0;
}

uint32_t CWaveBuffer::GetDataLength() const
{
    const auto lock = m_file.Lock();
    const IWaveSource* source = Source();
    return source ? source->DataLength() : m_file.ClosedDataBytes();
}
