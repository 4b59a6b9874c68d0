// engine/WaveFormat.cpp — the wave format record to and from its 16 file bytes.
#include "WaveFormat.h"

#include <QtEndian>

bool SameSampleFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    const auto isFloat = [](const WAVEFORMATEX& f) { return f.wFormatTag == kWaveFormatFloat; };
    return isFloat(a) == isFloat(b) && a.wBitsPerSample == b.wBitsPerSample &&
           a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec;
}

void PackWaveFormat(const WAVEFORMATEX& f, unsigned char out[kWaveFormatFileBytes])
{
    qToLittleEndian<quint16>(f.wFormatTag, out);
    qToLittleEndian<quint16>(f.nChannels, out + 2);
    qToLittleEndian<quint32>(f.nSamplesPerSec, out + 4);
    qToLittleEndian<quint32>(f.nAvgBytesPerSec, out + 8);
    qToLittleEndian<quint16>(f.nBlockAlign, out + 12);
    qToLittleEndian<quint16>(f.wBitsPerSample, out + 14);
}

void UnpackWaveFormat(const unsigned char in[kWaveFormatFileBytes], WAVEFORMATEX& f)
{
    f.wFormatTag = qFromLittleEndian<quint16>(in);
    f.nChannels = qFromLittleEndian<quint16>(in + 2);
    f.nSamplesPerSec = qFromLittleEndian<quint32>(in + 4);
    f.nAvgBytesPerSec = qFromLittleEndian<quint32>(in + 8);
    f.nBlockAlign = qFromLittleEndian<quint16>(in + 12);
    f.wBitsPerSample = qFromLittleEndian<quint16>(in + 14);
}

bool ParseFormatChunk(const uint8_t* bytes, size_t size, FormatChunk& chunk)
{
    chunk = FormatChunk{};
    if (!bytes || size < size_t(kWaveFormatFileBytes)) return false;
    UnpackWaveFormat(bytes, chunk.format);
    const auto word = [&](size_t at) -> uint16_t {
        return size >= at + 2 ? qFromLittleEndian<quint16>(bytes + at) : 0;
    };
    chunk.extraSize = word(16);
    chunk.samplesPerBlock = word(18);
    chunk.subFormatTag = word(24);
    return true;
}
