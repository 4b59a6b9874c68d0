// document/PaneFormat.cpp — a pane's wave format and its byte/time conversions.
#include "PaneFormat.h"

#include "engine/WaveBuffer.h"

#include <algorithm>

void CPaneFormat::Assign(const CWaveBuffer& buffer)
{
    m_nChannels = std::max(buffer.GetChannels(), 1);
    m_nRate = std::max(buffer.GetSampleRate(), 1);
    m_nBlockAlign = std::max(buffer.GetBlockAlign(), 1);
    m_nBitsPerSample = buffer.GetBitsPerSample();
    m_nBytesPerSample = std::max((m_nBitsPerSample + 7) / 8, 1);
    m_nFormatTag = buffer.GetFormatTag();
}

void CPaneFormat::Clear()
{
    m_nRate = 1;
    m_nChannels = 1;
}

double CPaneFormat::BytesToSeconds(uint32_t bytes) const
{
    return double(bytes) / (double(m_nBytesPerSample) * m_nChannels * m_nRate);
}

uint32_t CPaneFormat::SecondsToBytes(double seconds) const
{
    return uint32_t(double(m_nBytesPerSample) * m_nChannels * m_nRate * seconds);
}

uint32_t CPaneFormat::MsToBytes(double ms) const
{
    return uint32_t(ms * 0.001 * m_nRate * m_nChannels * m_nBytesPerSample);
}

uint32_t CPaneFormat::BytesForMs(double ms) const
{
    return uint32_t(double(m_nBytesPerSample) * (m_nChannels * (m_nRate * (ms * 0.001))));
}
