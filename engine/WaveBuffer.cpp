// engine/WaveBuffer.cpp — construction and layout of the sample array, format, clipping and
// the reading side of the source (open, read, seek, position, close).
#include "WaveBuffer.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveIO.h"
#include "WaveUtils.h"

#include <algorithm>
#include <cstring>
#include <new>


CWaveBuffer::CWaveBuffer(int blockLength, int historyLength)
    : m_blockLength(std::max(blockLength, 0)), m_historyLength(std::max(historyLength, 0))
{
    LayOut();
}

CWaveBuffer::~CWaveBuffer()
{
    UnregisterOpenWave(this);
    delete[] m_pArray;
    delete[] m_pRaw;
}

void CWaveBuffer::LayOut()
{
    const int64_t shorter = std::min(m_blockLength, m_historyLength);
    const int64_t n = int64_t(m_blockLength) + shorter + 4;
    const int64_t slotCount = 16 * n;
    if (slotCount > INT32_MAX) return;  // left unallocated: every operation refuses
    m_pArray = new (std::nothrow) int32_t[slotCount]();
    m_pRaw = new (std::nothrow) uint8_t[slotCount]();
    if (!m_pArray || !m_pRaw) {
        delete[] m_pArray;
        delete[] m_pRaw;
        m_pArray = nullptr;
        m_pRaw = nullptr;
        return;
    }
    m_rawBytes = int(slotCount);
    m_pBlockStart = m_pArray + 8 * shorter;
    m_pBlockEnd = m_pBlockStart + m_blockLength;
    m_pArrayLast = m_pArray + slotCount - 1;
    m_pRead = m_pWrite = m_pBlockStart;
}

// Format -----------------------------------------------------------------------------------

void CWaveBuffer::SetFormat(uint32_t tagAndChannels, uint32_t samplesPerSecond,
                            uint32_t avgBytesPerSecond, uint32_t alignAndBits)
{
    WAVEFORMATEX format;
    format.wFormatTag = uint16_t(tagAndChannels & 0xFFFF);
    format.nChannels = uint16_t(tagAndChannels >> 16);
    format.nSamplesPerSec = samplesPerSecond;
    format.nAvgBytesPerSec = avgBytesPerSecond;
    format.nBlockAlign = uint16_t(alignAndBits & 0xFFFF);
    format.wBitsPerSample = uint16_t(alignAndBits >> 16);
    SetFormat(format);
}

void CWaveBuffer::SetFormat(const WAVEFORMATEX& format)
{
    m_format = format;
    m_format.cbSize = kWaveFormatExtraSize;
    ResetClipLimits();
}

void CWaveBuffer::ResetClipLimits()
{
    m_clipMax = kSampleMax;
    m_clipMin = kSampleMin;
}

void CWaveBuffer::AlignToBlock(uint32_t& start, uint32_t* end) const
{
    const uint32_t align = m_format.nBlockAlign;
    if (align == 0) return;
    start -= start % align;
    if (end) *end -= *end % align;
}

// Sample array and clipping ------------------------------------------------------------------

void CWaveBuffer::ClearBlock()
{
    if (m_pArray) std::fill(m_pArray, m_pBlockEnd, 0);
}

void CWaveBuffer::ClearHistory(int n)
{
    if (!m_pArray) return;
    const int count = std::clamp<int>(n, 0, int(m_pBlockStart - m_pArray));
    std::fill(m_pBlockStart - count, m_pBlockStart, 0);
}

int32_t CWaveBuffer::ClipSample(int32_t s) const
{
    if (!m_clipping) return s;
    if (s > m_clipMax) {
        g_bClipFlag = 1;
        return m_clipMax;
    }
    if (s < m_clipMin) {
        g_bClipFlag = 1;
        return m_clipMin;
    }
    return s;
}

bool CWaveBuffer::TakeClipFlag()
{
    const bool was = g_bClipFlag != 0;
    g_bClipFlag = 0;
    return was;
}

// Opening ----------------------------------------------------------------------------------

int CWaveBuffer::OpenForRead(const QString& path, bool readOnly)
{
    std::lock_guard lock(m_bufferLock);
    if (!IsAllocated()) return kWaveErrMemory;
    m_outputMode = 0;
    m_readOnly = readOnly;
    if (path != m_fileName && UsesCutList() && m_cutList->IsOpen()) m_cutList->Reset(false);
    if (UsesCutList() && m_cutList->IsOpen()) {
        if (readOnly) {
            m_cutList->Reset(false);
            if (const int result = OpenCutList(readOnly)) return result;
        }
        m_cutList->ResetReadPosition();
    } else {
        if (const int result = OpenSource(path, readOnly)) return result;
        m_fileName = path;
        if (UsesCutList()) {
            const int result = OpenCutList(readOnly);
            DropFile();  // from now on the cut list reads the file
            if (result) return result;
        }
    }
    ResetClipLimits();
    const int64_t clear = std::min<int64_t>(4 * (int64_t(m_historyLength) + m_blockLength),
                                            m_pArrayLast - m_pArray + 1);
    std::fill(m_pArray, m_pArray + clear, 0);
    return kWaveOk;
}

int CWaveBuffer::OpenSource(const QString& path, bool readOnly)
{
    switch (CWaveUtils::GetFileType(path)) {
    case CWaveUtils::kTypeWav: {
        DropFile();
        const auto mode = readOnly ? riff::OpenMode::Read : riff::OpenMode::ReadWrite;
        WAVEFORMATEX format;
        const int result =
            CWaveIO::OpenPcmWave(path, format, mode, m_riffChunk, m_dataChunk, m_file);
        if (result != kWaveOk) return result;
        m_format = format;
        RegisterOpenWave(this, path);
        return kWaveOk;
    }
    case CWaveUtils::kTypeMp3:
        DropFile();
        return OpenMp3(path);
    case CWaveUtils::kTypeWma: {
        DropFile();
        // The reader's plain failure means a file that is no readable WMA: damaged, to the user.
        const int result = OpenWma(path, false);
        return result == 1 ? int(kWaveErrOpen) : result;
    }
    default:
        return kWaveErrFormat;
    }
}

int CWaveBuffer::OpenCutList(bool readOnly)
{
    return m_cutList->Open(m_fileName, m_format, m_dataChunk.size, readOnly);
}

void CWaveBuffer::DropFile()
{
    m_file.reset();
    m_fileBuffer = riff::DirectBuffer{};
    UnregisterOpenWave(this);
}

void CWaveBuffer::Close()
{
    std::lock_guard lock(m_bufferLock);
    if (UsesCutList()) m_cutList->CloseSourceFiles();
    if (m_mp3Source) CloseMp3();
    if (m_wmaSource) CloseWma();
    DropFile();
    m_pRead = m_pWrite = m_pBlockStart;
}

void CWaveBuffer::SetFileName(const QString& path)
{
    if (m_file) Close();
    m_fileName = path;
}

QString CWaveBuffer::GetPeakFileName() const { return CWaveUtils::PeakFileNameOf(m_fileName); }


// Reading and position ---------------------------------------------------------------------

int CWaveBuffer::ReadRaw(void* dst, int byteCount)
{
    if (!dst || byteCount <= 0) return 0;
    if (UsesCutList()) return int(m_cutList->Read(dst, byteCount));
    if (m_mp3Source) return ReadMp3Pcm(dst, byteCount);
    if (m_wmaSource) return ReadWmaPcm(dst, byteCount);
    if (!m_file) return 0;
    int64_t count = byteCount;
    if (!(m_dataChunk.flags & riff::kDirty)) {  // reading: stop at the end of the data chunk
        const int64_t left = m_dataChunk.dataOffset + m_dataChunk.size - m_file->Tell();
        count = std::clamp<int64_t>(left, 0, count);
    }
    return int(m_file->Read(dst, count));
}

int CWaveBuffer::ReadBlock()
{
    if (!IsAllocated() || m_wmaSource) return 0;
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
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(count) * size_t(GetBytesPerSample()));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int read = ReadRaw(bytes.data(), int(bytes.size()));
    if (read <= 0) return read;
    return CWaveIO::RawToSamples(bytes.data(), read, GetBitsPerSample(), out, GetFormatTag());
}

int64_t CWaveBuffer::Seek(int64_t offset, int origin)
{
    if (UsesCutList()) return m_cutList->Seek(offset, origin);
    if (m_wmaSource) return offset;
    if (m_mp3Source) return SeekMp3(offset, origin);
    if (!m_file) return -1;
    if (origin == 0) return m_file->Seek(m_dataChunk.dataOffset + offset, riff::Origin::Begin);
    return m_file->Seek(offset, origin == 1 ? riff::Origin::Current : riff::Origin::End);
}

int64_t CWaveBuffer::GetPosition() const
{
    if (UsesCutList()) return m_cutList->GetPosition();
    if (m_mp3Source) return Mp3Position();
    if (m_wmaSource) return WmaPosition();
    return m_file ? m_file->Tell() - m_dataChunk.dataOffset : 0;
}

uint32_t CWaveBuffer::GetDataLength() const
{
    if (UsesCutList()) return uint32_t(m_cutList->GetLength());
    if (m_mp3Source) return Mp3DataLength();
    if (m_wmaSource) return WmaDataLength();
    return m_dataChunk.size;
}
