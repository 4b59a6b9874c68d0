// dxadapter/StdStreamingParams.h — TStdStreamingParams, the immutable streaming format of an
// engine. The average byte rate is worked out once: samples per second x channels x (bits per
// sample shifted right by 3), kept to 32 bits. No value is checked.
#pragma once
#include "DxPlgEngineIntf.h"
#include "platform/com/ComObject.h"

class TStdStreamingParams final : public CComObjectCount, public IStreamingParams {
public:
    static TStdStreamingParams* Create(int32_t formatTag, int32_t samplesPerSec,
                                       int32_t bitsPerSample, int32_t channels, int32_t bufferBytes)
    {
        return new TStdStreamingParams(formatTag, samplesPerSec, bitsPerSample, channels,
                                       bufferBytes);
    }

    COM_OBJECT_IUNKNOWN(TStdStreamingParams, IStreamingParams)

    // IStreamingParams
    int32_t GetFormatTag() override { return m_formatTag; }
    int32_t GetSamplesPerSec() override { return m_samplesPerSec; }
    int32_t GetChannels() override { return m_channels; }
    int32_t GetBitsPerSample() override { return m_bitsPerSample; }
    int32_t GetAvgBytesPerSec() override { return m_avgBytesPerSec; }
    int32_t GetBufferSize() override { return m_bufferBytes; }

private:
    TStdStreamingParams(int32_t formatTag, int32_t samplesPerSec, int32_t bitsPerSample,
                        int32_t channels, int32_t bufferBytes);
    const int32_t m_formatTag, m_samplesPerSec, m_bitsPerSample, m_channels, m_bufferBytes;
    const int32_t m_avgBytesPerSec;
};
