// engine/FileSourceSlot.cpp — the buffer's file source: held, replaced and let go under its lock.
#include "FileSourceSlot.h"

#include "WaveFile.h"
#include "WaveUtils.h"

// Keeps the owning source pointer and its WAV view in step: both change together under the lock,
// and the queries here take that lock too.
bool CFileSourceSlot::IsOpen() const
{
    const auto lock = Lock();
    return m_source != nullptr;
}

bool CFileSourceSlot::IsMp3() const
{
    return Is(CWaveUtils::kTypeMp3);
}

bool CFileSourceSlot::IsWma() const
{
    return Is(CWaveUtils::kTypeWma);
}

bool CFileSourceSlot::Is(int fileType) const
{
    const auto lock = Lock();
    return m_source && m_source->FileType() == fileType;
}

void CFileSourceSlot::Set(std::unique_ptr<IWaveSource> source)
{
    const auto lock = Lock();
    m_source = std::move(source);
    // Null for a decoder or a null source.
    m_wav = dynamic_cast<CWaveFile*>(m_source.get());
}

void CFileSourceSlot::Drop()
{
    const auto lock = Lock();
    // Read before the reset destroys the WAV; without one, the earlier length stays.
    if (m_wav) m_closedDataBytes = m_wav->DataChunk().size;
    m_source.reset();
    m_wav = nullptr;
}
