// filters/chain/Flashback.cpp — the replay ring.
#include "Flashback.h"

#include "engine/BlockOutput.h"

#include <algorithm>
#include <new>

CFlashback::CFlashback(IBlockOutput* output, int blockLength)
    : m_output(output), m_playback(blockLength, blockLength)
{
}

bool CFlashback::Init(const CWaveBuffer& live, double seconds)
{
    m_playback.SetFormat(live.GetWaveFormat());
    Free();
    const double samples = double(live.GetChannels()) * seconds * live.GetSampleRate();
    if (!(samples >= 1.0) || samples > 1e9) return false;
    try {
        m_ring.assign(size_t(samples), 0);
    } catch (const std::bad_alloc&) {
        m_ring.clear();
        return false;
    }
    return true;
}

void CFlashback::Free()
{
    std::vector<int16_t>().swap(m_ring);
    m_read = m_write = m_ahead = m_stored = 0;
    m_active = false;
}

void CFlashback::Put(int32_t sample)
{
    m_ring[size_t(m_write)] = int16_t(std::clamp(sample >> 8, -32768, 32767));
    m_write = (m_write + 1) % GetCapacity();
}

bool CFlashback::Store(CWaveBuffer* block)
{
    const int64_t capacity = GetCapacity();
    const int32_t* from = block->GetReadPointer();
    const int64_t count = std::max<int64_t>(block->GetWritePointer() - from, 0);
    if (capacity == 0 || (m_active && count > capacity - m_ahead)) return false;
    // Not replaying, only the newest capacity samples of a long block can be kept.
    const int64_t skip = std::max<int64_t>(count - capacity, 0);
    for (int64_t i = skip; i < count; ++i) Put(from[i]);
    m_stored = std::min(capacity, m_stored + count - skip);
    if (m_active) {
        m_ahead += count;
    } else {
        m_read = m_write;  // replay would start at "now"
        m_ahead = 0;
    }
    return true;
}

bool CFlashback::PlayBlock()
{
    const int64_t capacity = GetCapacity();
    int32_t* out = m_playback.GetBlockStart();
    const int64_t length = m_playback.GetBlockLength();
    const int64_t played = std::min(length, m_ahead);
    for (int64_t i = 0; i < played; ++i) {
        out[i] = int32_t(m_ring[size_t(m_read)]) * 256;
        m_read = (m_read + 1) % capacity;
    }
    std::fill(out + played, out + length, 0);  // nothing stored to play: silence
    m_ahead -= played;
    m_playback.ResetReadPosition();
    m_playback.SetWritePointer(out + length);
    return m_output != nullptr &&
           m_output->SubmitBlock(&m_playback, false) == TransportResult::Done;
}

void CFlashback::Skip(int64_t samples)
{
    const int64_t capacity = GetCapacity();
    if (capacity == 0) return;
    if (samples < 1) {
        const int64_t step = std::min(-samples, m_stored - m_ahead);
        m_read = ((m_read - step) % capacity + capacity) % capacity;
        m_ahead += step;
        return;
    }
    if (m_ahead < samples) {  // past the newest audio: back to live
        m_active = false;
        m_read = m_write;
        m_ahead = 0;
        return;
    }
    m_read = (m_read + samples) % capacity;
    m_ahead -= samples;
}

void CFlashback::SkipSeconds(double seconds)
{
    if (!m_active) {
        m_active = true;
        m_read = m_write;
        m_ahead = 0;
    }
    Skip(int64_t(SamplesPerSecond() * seconds));
}

double CFlashback::SamplesPerSecond() const
{
    return double(m_playback.GetSampleRate()) * m_playback.GetChannels();
}

double CFlashback::GetDelaySeconds() const
{
    const double rate = SamplesPerSecond();
    return rate > 0 ? double(m_ahead) / rate : 0.0;
}

double CFlashback::GetFreeSeconds() const
{
    const double rate = SamplesPerSecond();
    return rate > 0 ? double(GetCapacity() - m_ahead) / rate : 0.0;
}
