// engine/WaveFormat.cpp — the wave format record to and from its 16 file bytes.
#include "WaveFormat.h"

namespace {

void Put(unsigned char*& p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t Get(const unsigned char*& p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(*p++) << (8 * i);
    return v;
}

}  // namespace

void PackWaveFormat(const WAVEFORMATEX& f, unsigned char out[kWaveFormatFileBytes])
{
    unsigned char* p = out;
    Put(p, f.wFormatTag, 2);
    Put(p, f.nChannels, 2);
    Put(p, f.nSamplesPerSec, 4);
    Put(p, f.nAvgBytesPerSec, 4);
    Put(p, f.nBlockAlign, 2);
    Put(p, f.wBitsPerSample, 2);
}

void UnpackWaveFormat(const unsigned char in[kWaveFormatFileBytes], WAVEFORMATEX& f)
{
    const unsigned char* p = in;
    f.wFormatTag = uint16_t(Get(p, 2));
    f.nChannels = uint16_t(Get(p, 2));
    f.nSamplesPerSec = Get(p, 4);
    f.nAvgBytesPerSec = Get(p, 4);
    f.nBlockAlign = uint16_t(Get(p, 2));
    f.wBitsPerSample = uint16_t(Get(p, 2));
}
