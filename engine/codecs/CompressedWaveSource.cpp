// engine/codecs/CompressedWaveSource.cpp — the compressed wave source (see CompressedWaveSource.h).
#include "CompressedWaveSource.h"

#include "CompressedWave.h"
#include "FfmpegLibraries.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kStepBytes = 4096;

// The PCM bytes the data chunk decodes into, as its header tells: ADPCM formats name their
// samples per block, the others are scaled by their average byte rate. Whole frames.
uint32_t EstimatedPcmBytes(const std::vector<uint8_t>& chunk, uint32_t dataBytes,
                           const WAVEFORMATEX& pcm)
{
    FormatChunk fields;
    ParseFormatChunk(chunk.data(), chunk.size(), fields);  // at least 16 bytes: the file opened
    const int tag = fields.format.wFormatTag;
    const int align = fields.format.nBlockAlign;
    const int samplesPerBlock = tag == 2 || tag == 17 ? fields.samplesPerBlock : 0;
    const uint32_t avgBytes = fields.format.nAvgBytesPerSec;
    double bytes = 0;
    if (samplesPerBlock > 0 && align > 0)
        bytes = double(dataBytes / uint32_t(align)) * samplesPerBlock * pcm.nBlockAlign;
    else if (avgBytes > 0)
        bytes = double(dataBytes) * pcm.nAvgBytesPerSec / avgBytes;
    const double frame = std::max<double>(pcm.nBlockAlign, 1);
    const double limit = std::floor(double(UINT32_MAX) / frame) * frame;
    return uint32_t(std::min(std::floor(bytes / frame) * frame, limit));
}

}  // namespace

std::unique_ptr<CCompressedWaveSource> CCompressedWaveSource::Open(const QString& path, int& result)
{
    auto source = std::make_unique<CCompressedWaveSource>();
    std::vector<uint8_t> chunk;
    result = wavefile::OpenAnyWave(path, chunk, kMaxFormatChunkBytes, riff::OpenMode::Read,
                                   source->m_riffChunk, source->m_dataChunk, source->m_file);
    if (result != kWaveOk) return nullptr;
    AudioCodecSetup setup;
    if (!CodecSetupFromFormatChunk(chunk.data(), chunk.size(), setup) ||
        !source->m_decoder.Open(setup)) {
        if (const QString& missing = ff::LoadError(); !missing.isEmpty())
            ShowMessage(missing, Msg::Ok | Msg::IconError);
        result = -1;
        return nullptr;
    }
    // 16-bit PCM of the source's rate and channels: what the decoders deliver.
    WAVEFORMATEX& pcm = source->m_format;
    pcm.wFormatTag = kWaveFormatPcm;
    pcm.nChannels = uint16_t(source->m_decoder.Channels());
    pcm.nSamplesPerSec = uint32_t(source->m_decoder.SampleRate());
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = uint16_t(pcm.nChannels * 2);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    source->m_estimatedLength = EstimatedPcmBytes(chunk, source->m_dataChunk.size, pcm);
    source->m_blockAlign = setup.blockAlign;
    source->m_remaining = source->m_dataChunk.size;
    // A step holds at least one codec block however long the codec's blocks are.
    source->m_step.resize(size_t(std::max(kStepBytes, setup.blockAlign)));
    return source;
}

CCompressedWaveSource::~CCompressedWaveSource()
{
    wavefile::CloseMmio(m_file);
}

int CCompressedWaveSource::Read(void* dst, int byteCount)
{
    auto* out = static_cast<uint8_t*>(dst);
    int done = 0;
    while (done < byteCount) {
        if (m_pcmAt >= m_pcm.size()) {
            m_pcm.clear();
            m_pcmAt = 0;
            if (!DecodeStep()) break;
            continue;
        }
        const size_t n = std::min(m_pcm.size() - m_pcmAt, size_t(byteCount - done));
        std::memcpy(out + done, m_pcm.data() + m_pcmAt, n);
        m_pcmAt += n;
        done += int(n);
    }
    m_delivered += done;
    return done == 0 && m_failed ? -1 : done;
}

// Never past the data chunk's end; at its end (or at a tail shorter than one codec block) the
// decoder hands out what it still holds, once.
bool CCompressedWaveSource::DecodeStep()
{
    if (m_ended || m_failed) return false;
    const int want = int(std::min<int64_t>(m_remaining, int64_t(m_step.size())));
    const int64_t got = want > 0 ? m_file->Read(m_step.data(), want) : 0;
    const int used = got > 0 ? m_decoder.Consume(m_step.data(), int(got), m_pcm) : 0;
    if (used < 0) {
        m_failed = true;
        return !m_pcm.empty();
    }
    if (used <= 0) {  // the end of the data
        m_decoder.Flush(m_pcm);
        m_ended = true;
        return !m_pcm.empty();
    }
    if (used < got && m_file->Seek(used - got, riff::Origin::Current) < 0) m_failed = true;
    m_remaining -= used;
    return true;
}

int64_t CCompressedWaveSource::Seek(int64_t offset, int origin)
{
    const int64_t base = origin == 1 ? m_delivered : origin == 2 ? int64_t(m_estimatedLength) : 0;
    return base + offset == m_delivered ? m_delivered : -1;
}

int CCompressedWaveSource::FileType() const
{
    return CWaveUtils::kTypeWav;
}
