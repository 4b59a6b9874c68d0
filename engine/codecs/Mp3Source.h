// engine/codecs/Mp3Source.h — an MPEG audio file (Layers I-III, MPEG-1/2/2.5) as a wave source:
// 16-bit PCM at the stream's own rate and channels through our own decoder (Mp3Reader), with an
// estimated data length. Reads, seeks and the position go through the decoder.
#pragma once
#include "Mp3Reader.h"
#include "engine/WaveSource.h"

#include <memory>

class CMp3Source final : public IWaveSource {
public:
    // Null on failure, with 103 (no decodable first frame) or 113 (cannot be opened) in result.
    static std::unique_ptr<CMp3Source> Open(const QString& path, int& result);
    // The PCM format a stream decodes into.
    static WAVEFORMATEX PcmFormat(const MpaStreamInfo& info);

    // IWaveSource
    WAVEFORMATEX Format() const override { return m_format; }
    // Whole frames of the format, within the 32-bit data lengths of the buffer's callers.
    uint32_t DataLength() const override;
    int Read(void* dst, int byteCount) override { return m_reader.Read(dst, byteCount); }
    int64_t Seek(int64_t offset, int origin) override { return m_reader.Seek(offset, origin); }
    int64_t Position() const override { return m_reader.Position(); }
    int FileType() const override;

private:
    Mp3Reader m_reader;
    WAVEFORMATEX m_format;
};
