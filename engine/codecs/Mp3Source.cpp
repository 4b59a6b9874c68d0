// engine/codecs/Mp3Source.cpp — the MP3 wave source (see Mp3Source.h).
#include "Mp3Source.h"

#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"

#include <algorithm>

std::unique_ptr<CMp3Source> CMp3Source::Open(const QString& path, int& result)
{
    auto source = std::make_unique<CMp3Source>();
    switch (source->m_reader.Open(path)) {
        case Mp3Reader::kCannotOpen:
            result = kWaveErrCannotRead;
            return nullptr;
        case Mp3Reader::kNoFrame:
            result = kWaveErrOpen;
            return nullptr;
        case Mp3Reader::kOpened:
            break;
    }
    source->m_format = PcmFormat(source->m_reader.Info());
    result = kWaveOk;
    return source;
}

WAVEFORMATEX CMp3Source::PcmFormat(const MpaStreamInfo& info)
{
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = uint16_t(info.channels);
    format.nSamplesPerSec = uint32_t(info.sampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = uint16_t(info.channels * 2);
    format.nAvgBytesPerSec = uint32_t(info.sampleRate) * format.nBlockAlign;
    format.cbSize = 18;
    return format;
}

uint32_t CMp3Source::DataLength() const
{
    const int64_t align = std::max<int64_t>(m_format.nBlockAlign, 1);
    const int64_t limit = (int64_t(UINT32_MAX) / align) * align;
    return uint32_t(std::min(m_reader.DataLength(), limit));
}

int CMp3Source::FileType() const
{
    return CWaveUtils::kTypeMp3;
}
