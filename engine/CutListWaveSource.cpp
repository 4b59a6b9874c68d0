// engine/CutListWaveSource.cpp — the cut list as a wave source (see CutListWaveSource.h).
#include "CutListWaveSource.h"

#include "WaveUtils.h"

CCutListWaveSource::CCutListWaveSource(ICutListSource& cutList, const WAVEFORMATEX& format)
    : m_cutList(cutList), m_format(format)
{
}

uint32_t CCutListWaveSource::DataLength() const
{
    return uint32_t(m_cutList.GetLength());
}

int CCutListWaveSource::Read(void* dst, int byteCount)
{
    return int(m_cutList.Read(dst, byteCount));
}

int64_t CCutListWaveSource::Seek(int64_t offset, int origin)
{
    return m_cutList.Seek(offset, origin);
}

int64_t CCutListWaveSource::Position() const
{
    return m_cutList.GetPosition();
}

int CCutListWaveSource::FileType() const
{
    return CWaveUtils::kTypeWav;
}
