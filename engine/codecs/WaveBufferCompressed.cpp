// engine/codecs/WaveBufferCompressed.cpp — compressed wave files: the FFmpeg decoder behind each
// format tag (CodecSetupFromFormatChunk) and the conversion of such a file into a 16-bit PCM wave
// (codecs::ConvertCompressedToWave), which reads it through CCompressedWaveSource.
#include "CompressedWave.h"

#include "CompressedWaveSource.h"
#include "RateConversion.h"
#include "WaveBufferCodecs.h"
#include "engine/PumpPace.h"
#include "engine/ShellStatus.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveIO.h"
#include "engine/WaveTargetFile.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <algorithm>

namespace {

struct TagCodec {
    uint16_t tag;
    AVCodecID codec;
};

// clang-format off
constexpr TagCodec kTagCodecs[] = {
    {0x0002, AV_CODEC_ID_ADPCM_MS},      {0x0006, AV_CODEC_ID_PCM_ALAW},
    {0x0007, AV_CODEC_ID_PCM_MULAW},     {0x0011, AV_CODEC_ID_ADPCM_IMA_WAV},
    {0x0020, AV_CODEC_ID_ADPCM_YAMAHA},  {0x0031, AV_CODEC_ID_GSM_MS},
    {0x0045, AV_CODEC_ID_ADPCM_G726},    {0x0050, AV_CODEC_ID_MP2},
    {0x0055, AV_CODEC_ID_MP3},           {0x0061, AV_CODEC_ID_ADPCM_IMA_DK4},
    {0x0062, AV_CODEC_ID_ADPCM_IMA_DK3}, {0x0064, AV_CODEC_ID_ADPCM_G726},
};
// clang-format on

int ConvertOpenWave(CWaveBuffer& out, CCompressedWaveSource& in, WaveTargetFile& target);

}  // namespace

bool CodecSetupFromFormatChunk(const uint8_t* chunk, size_t size, AudioCodecSetup& setup)
{
    FormatChunk fields;
    if (!ParseFormatChunk(chunk, size, fields)) return false;
    const WAVEFORMATEX& format = fields.format;
    uint16_t tag = format.wFormatTag;
    const size_t extra = fields.extraSize;
    if (extra > size - std::min<size_t>(size, 18)) return false;
    if (tag == kWaveFormatExtensible) {
        if (extra < 22) return false;
        tag = fields.subFormatTag;
    }
    const auto row = std::find_if(std::begin(kTagCodecs), std::end(kTagCodecs),
                                  [tag](const TagCodec& r) { return r.tag == tag; });
    if (row == std::end(kTagCodecs)) return false;
    setup = AudioCodecSetup{};
    setup.codecId = row->codec;
    setup.channels = format.nChannels;
    if (!IsSupportedSampleRate(format.nSamplesPerSec)) return false;
    setup.sampleRate = int(format.nSamplesPerSec);
    setup.bitRate = int64_t(format.nAvgBytesPerSec) * 8;
    setup.blockAlign = format.nBlockAlign;
    setup.bitsPerCodedSample = format.wBitsPerSample;
    if (format.wFormatTag != kWaveFormatExtensible && extra > 0)
        setup.extradata.assign(chunk + 18, chunk + 18 + extra);
    return setup.channels >= 1 && setup.channels <= 2;
}

int codecs::ConvertCompressedToWave(CWaveBuffer& buffer, const QString& source,
                                    QString& destination)
{
    g_bAbort = 0;
    if (CFormatConversion::SameFile(source, destination)) return -1;
    int opened = kWaveOk;
    const auto in = CCompressedWaveSource::Open(source, opened);
    if (!in) return opened;
    WAVEFORMATEX pcm = in->Format();
    WaveTargetFile target;
    if (target.Open(buffer, destination, pcm, WaveTargetFile::Existing::KeepIt, true) != kWaveOk)
        return -1;
    return ConvertOpenWave(buffer, *in, target);
}

namespace {

// Decodes the source into the open destination and finishes the wave.
int ConvertOpenWave(CWaveBuffer& out, CCompressedWaveSource& in, WaveTargetFile& target)
{
    std::vector<uint8_t> pcm(16384);
    bool ok = true;
    CPumpPace pace;
    while (ok && !g_bAbort) {
        const int got = in.Read(pcm.data(), int(pcm.size()));
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (out.WriteRaw(pcm.data(), got) != got) ok = false;
        ShellSetProgressDlgPos(in.CodedBytesUsed() * 100 / std::max<int64_t>(in.CodedBytes(), 1));
        pace.Pump();
    }
    const bool stopped = g_bAbort != 0;
    if (!target.Finish(out, ok)) return -1;
    return stopped ? kConvertStopped : 0;
}

}  // namespace
