// engine/codecs/CompressedWaveSource.h — a wave file whose samples are compressed (ADPCM, A-law,
// µ-law, GSM, MPEG audio ...) as a wave source: its data chunk decoded through FFmpeg into
// 16-bit PCM of the file's rate and channels. The data chunk is read in steps; each step hands
// the decoder what it can consume (whole codec blocks) and the next step starts at the first
// byte it left; a tail shorter than one codec block is dropped. The source reads forwards only
// and knows its length as an estimate from the header.
#pragma once
#include "FfmpegPcmDecoder.h"
#include "engine/WaveSource.h"
#include "platform/riff/RiffFile.h"

#include <memory>
#include <vector>

class CCompressedWaveSource final : public IWaveSource {
public:
    // Null on failure, with 103 or 104 (wavefile::OpenAnyWave: not a usable wave), or -1 (no
    // decoder stands behind the format) in result.
    static std::unique_ptr<CCompressedWaveSource> Open(const QString& path, int& result);
    ~CCompressedWaveSource() override;

    int64_t CodedBytes() const { return m_dataChunk.size; }  // the data chunk's size
    int64_t CodedBytesUsed() const { return m_dataChunk.size - m_remaining; }

    // IWaveSource
    WAVEFORMATEX Format() const override { return m_format; }
    uint32_t DataLength() const override { return m_estimatedLength; }
    int Read(void* dst, int byteCount) override;
    // Only a seek that stays where the source is succeeds.
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Position() const override { return m_delivered; }
    int FileType() const override;

private:
    bool DecodeStep();  // one step of the data chunk into m_pcm; false at the end or on failure

    std::unique_ptr<riff::RiffFile> m_file;
    riff::RiffChunk m_riffChunk;
    riff::RiffChunk m_dataChunk;
    FfmpegPcmDecoder m_decoder;
    WAVEFORMATEX m_format;
    uint32_t m_estimatedLength = 0;
    int m_blockAlign = 0;         // bytes of one codec block (0: the codec frames itself)
    int64_t m_remaining = 0;      // coded bytes of the data chunk not yet consumed
    bool m_ended = false;         // the decoder was flushed
    bool m_failed = false;        // a read or the decoder failed
    std::vector<uint8_t> m_step;  // coded bytes of one step
    std::vector<uint8_t> m_pcm;   // decoded bytes not yet handed out, from m_pcmAt
    size_t m_pcmAt = 0;
    int64_t m_delivered = 0;
};
