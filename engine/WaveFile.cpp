// engine/WaveFile.cpp — the WAV file source (see WaveFile.h).
#include "WaveFile.h"

#include "WaveErrors.h"
#include "WaveFileHeader.h"
#include "WaveUtils.h"

#include <algorithm>

CWaveFile::CWaveFile() : m_file(std::make_unique<riff::RiffFile>()) {}

std::unique_ptr<CWaveFile> CWaveFile::Open(const QString& path, riff::OpenMode mode, int& result)
{
    auto wave = std::make_unique<CWaveFile>();
    std::unique_ptr<riff::RiffFile> file;
    result = wavefile::OpenPcmWave(path, wave->m_format, mode, wave->m_riffChunk, wave->m_dataChunk,
                                   file);
    if (result != kWaveOk) return nullptr;
    wave->m_file = std::move(file);
    return wave;
}

int CWaveFile::Read(void* dst, int byteCount)
{
    int64_t count = byteCount;
    if (!(m_dataChunk.flags & riff::kDirty)) {  // reading: stop at the end of the data chunk
        const int64_t left = m_dataChunk.dataOffset + m_dataChunk.size - m_file->Tell();
        count = std::clamp<int64_t>(left, 0, count);
    }
    return int(m_file->Read(dst, count));
}

int64_t CWaveFile::Seek(int64_t offset, int origin)
{
    if (origin == 0) return m_file->Seek(m_dataChunk.dataOffset + offset, riff::Origin::Begin);
    return m_file->Seek(offset, origin == 1 ? riff::Origin::Current : riff::Origin::End);
}

int64_t CWaveFile::Position() const
{
    return m_file->Tell() - m_dataChunk.dataOffset;
}

int CWaveFile::FileType() const
{
    return CWaveUtils::kTypeWav;
}
