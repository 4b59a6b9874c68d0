// dxadapter/StdStreamingParams.cpp — the average byte rate of a streaming format.
#include "StdStreamingParams.h"

namespace {
// Unchecked values must not overflow a signed multiplication: the product wraps to 32 bits.
int32_t AvgBytesPerSec(int32_t samplesPerSec, int32_t channels, int32_t bitsPerSample)
{
    const int64_t product = int64_t(samplesPerSec) * channels * (bitsPerSample >> 3);
    return int32_t(uint32_t(uint64_t(product)));
}
}  // namespace

TStdStreamingParams::TStdStreamingParams(int32_t formatTag, int32_t samplesPerSec,
                                         int32_t bitsPerSample, int32_t channels,
                                         int32_t bufferBytes)
    : m_formatTag(formatTag),
      m_samplesPerSec(samplesPerSec),
      m_bitsPerSample(bitsPerSample),
      m_channels(channels),
      m_bufferBytes(bufferBytes),
      m_avgBytesPerSec(AvgBytesPerSec(samplesPerSec, channels, bitsPerSample))
{
}
