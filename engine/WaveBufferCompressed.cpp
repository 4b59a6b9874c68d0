// engine/WaveBufferCompressed.cpp — compressed wave files: the header reader that accepts any
// format chunk (CWaveIO::OpenAnyWave) and the conversion of such a file into a 16-bit PCM wave
// through FFmpeg's decoders (CWaveBuffer::ConvertCompressedToWave). The data chunk is read in
// steps; each step hands the decoder what it can consume (whole codec blocks) and the next step
// starts at the first byte it left.
#include "CompressedWave.h"

#include "RateConversion.h"
#include "ShellStatus.h"
#include "SystemInfo.h"
#include "TempNames.h"
#include "WaveBuffer.h"
#include "WaveErrors.h"
#include "WaveIO.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <algorithm>

namespace {

constexpr uint32_t kRiffId = riff::FourCC("RIFF");
constexpr uint32_t kWaveId = riff::FourCC("WAVE");
constexpr uint32_t kFmtId = riff::FourCC("fmt ");
constexpr uint32_t kDataId = riff::FourCC("data");
// The least size of a read step; ConvertOpenWave takes a larger one when a codec block is longer.
constexpr int kStepBytes = 4096;

// Pairs a wave format tag with the FFmpeg decoder for it; a tag without a row makes
// CodecSetupFromFormatChunk fail.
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

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is widened to unsigned before its shift, since a value of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }

// Declared ahead because ConvertCompressedToWave calls it before its definition below.
int ConvertOpenWave(CWaveBuffer& out, std::unique_ptr<riff::RiffFile>& in,
                    const riff::RiffChunk& data, FfmpegPcmDecoder& decoder, int blockAlign);

}  // namespace

// Reads the fields at their fixed offsets in the raw chunk. The channel and rate test comes last,
// so setup may already be overwritten when the result is false.
bool CodecSetupFromFormatChunk(const uint8_t* chunk, size_t size, AudioCodecSetup& setup)
{
    if (!chunk || size < size_t(kWaveFormatFileBytes)) return false;
    uint16_t tag = Le16(chunk);
    // The count of extra bytes sits at offset 16 and exists only from 18 bytes on; a plain 16-byte
    // chunk counts as having none.
    const size_t extra = size >= 18 ? Le16(chunk + 16) : 0;
    // The extra bytes must lie inside the chunk: 50 bytes leave room for 32, so a count of 33 is
    // refused. The min keeps the unsigned subtraction from wrapping for chunks under 18 bytes.
    if (extra > size - std::min<size_t>(size, 18)) return false;
    if (tag == kWaveFormatExtensible) {
        // The extensible part takes 22 bytes: 2 for valid bits, 4 for the channel mask and 16 for
        // the GUID, which therefore starts at 18 + 6 = 24.
        if (extra < 22) return false;
        tag = Le16(chunk + 24);  // the sub-format GUID starts with the tag
    }
    const auto row = std::find_if(std::begin(kTagCodecs), std::end(kTagCodecs),
                                  [tag](const TagCodec& r) { return r.tag == tag; });
    if (row == std::end(kTagCodecs)) return false;
    setup = AudioCodecSetup{};
    setup.codecId = row->codec;
    setup.channels = Le16(chunk + 2);
    // Capped before the cast, so that a huge 32-bit rate cannot turn negative as an int; a rate of
    // 0 is refused at the end.
    setup.sampleRate = int(std::min<uint32_t>(Le32(chunk + 4), 1'000'000));
    // The chunk gives bytes per second: 16,000 becomes 128,000 bits. Widening first keeps the
    // product from overflowing 32 bits.
    setup.bitRate = int64_t(Le32(chunk + 8)) * 8;
    setup.blockAlign = Le16(chunk + 12);
    setup.bitsPerCodedSample = Le16(chunk + 14);
    // The chunk's own tag is read again because tag may hold the sub-format by now. The extra
    // bytes of an extensible chunk are its mask and GUID, not decoder data.
    if (Le16(chunk) != kWaveFormatExtensible && extra > 0)
        setup.extradata.assign(chunk + 18, chunk + 18 + extra);
    return setup.channels >= 1 && setup.channels <= 2 && setup.sampleRate > 0;
}

// Judges by the tag alone, so true does not mean that a decoder exists for it. A file that
// OpenAnyWave refuses gives false.
bool IsCompressedWave(const QString& path)
{
    std::vector<uint8_t> chunk;
    riff::RiffChunk riffChunk, data;
    std::unique_ptr<riff::RiffFile> file;
    if (CWaveIO::OpenAnyWave(path, chunk, kMaxFormatChunkBytes, riff::OpenMode::Read, riffChunk,
                             data, file) != kWaveOk)
        return false;
    CWaveIO::CloseMmio(file);
    uint16_t tag = Le16(chunk.data());
    // An extensible chunk too short to hold a sub-format tag yields 0, which is neither PCM nor
    // float and so counts as compressed.
    if (tag == kWaveFormatExtensible) tag = chunk.size() >= 26 ? Le16(chunk.data() + 24) : 0;
    return tag != kWaveFormatPcm && tag != kWaveFormatFloat;
}

QString CompressedWavePcmName(const QString& source)
{
    // Only the last extension is dropped: "a.b.wav" gives "a.b_pcm.wav" in the same folder.
    const QFileInfo info(source);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("_pcm.wav");
}

// On success the file stays open inside the data chunk, where ConvertOpenWave starts reading; each
// failure after the open closes it through fail.
int CWaveIO::OpenAnyWave(const QString& path, std::vector<uint8_t>& format, size_t capacity,
                         riff::OpenMode mode, riff::RiffChunk& riffChunk,
                         riff::RiffChunk& dataChunk, std::unique_ptr<riff::RiffFile>& file)
{
    CloseMmio(file);
    file = std::make_unique<riff::RiffFile>();
    if (!file->Open(path, mode)) {
        file.reset();
        return kWaveErrOpen;
    }
    const auto fail = [&file] {
        CloseMmio(file);
        return int(kWaveErrFormat);
    };
    riffChunk = riff::RiffChunk{};
    riffChunk.id = kRiffId;
    riffChunk.formType = kWaveId;
    // An offset of 8, the id and size of four bytes each, means that the RIFF header stands at the
    // very start of the file.
    if (!file->Descend(riffChunk, nullptr, riff::Find::Riff) || riffChunk.dataOffset != 8)
        return fail();
    riff::RiffChunk fmt;
    fmt.id = kFmtId;
    if (!file->Descend(fmt, &riffChunk, riff::Find::Chunk)) return fail();
    // The lower bound makes the fixed-offset reads here and in the callers valid; the upper one
    // limits the allocation below before the file's size field is used.
    if (fmt.size < uint32_t(kWaveFormatFileBytes) || fmt.size > capacity ||
        (fmt.flags & riff::kTruncated))
        return fail();
    format.assign(fmt.size, 0);
    // Leaving the format chunk lets the search for the data chunk go on behind it.
    if (file->Read(format.data(), fmt.size) != int64_t(fmt.size) || !file->Ascend(fmt))
        return fail();
    const uint16_t channels = Le16(format.data() + 2);
    if (channels < 1 || channels > 2) return fail();
    dataChunk = riff::RiffChunk{};
    dataChunk.id = kDataId;
    if (!file->Descend(dataChunk, &riffChunk, riff::Find::Chunk)) return fail();
    return kWaveOk;
}

// Returns 0, kConvertStopped, the code of a failed open of the source, or -1 for other failures.
// The caller must read destination afterwards, as the name may have changed.
int CWaveBuffer::ConvertCompressedToWave(const QString& source, QString& destination)
{
    // A stop request left from an earlier run would otherwise end the loop before its first step.
    g_bAbort = 0;
    if (CFormatConversion::SameFile(source, destination)) return -1;
    if (QFileInfo::exists(destination)) {
        const QString unique = MakeUniqueFileName(destination, 1);
        if (unique.isEmpty()) return -1;
        destination = unique;
    }
    std::vector<uint8_t> chunk;
    riff::RiffChunk riffChunk, data;
    std::unique_ptr<riff::RiffFile> in;
    const int opened = CWaveIO::OpenAnyWave(source, chunk, kMaxFormatChunkBytes,
                                            riff::OpenMode::Read, riffChunk, data, in);
    if (opened != kWaveOk) return opened;
    AudioCodecSetup setup;
    FfmpegPcmDecoder decoder;
    if (!CodecSetupFromFormatChunk(chunk.data(), chunk.size(), setup) || !decoder.Open(setup))
        return -1;
    // 16-bit PCM of the source's rate and channels: what the decoders deliver.
    WAVEFORMATEX pcm;
    pcm.wFormatTag = kWaveFormatPcm;
    pcm.nChannels = uint16_t(decoder.Channels());
    pcm.nSamplesPerSec = uint32_t(decoder.SampleRate());
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = uint16_t(pcm.nChannels * 2);
    // For 44,100 Hz stereo the block is 4 bytes and the rate 176,400 bytes per second.
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    int result = OpenForWrite(destination, pcm, kWriteCreate | kWriteUnbuffered);
    // Only this error is retried, once, in the temp folder; any other failure gives -1.
    if (result == kWaveErrCannotWrite) {
        MoveIntoTempFolder(destination);
        result = OpenForWrite(destination, pcm, kWriteCreate | kWriteUnbuffered);
    }
    if (result != kWaveOk) return -1;
    return ConvertOpenWave(*this, in, data, decoder, setup.blockAlign);
}

namespace {

// Steps through the data chunk (never past its end), writes the PCM and finishes the wave.
int ConvertOpenWave(CWaveBuffer& out, std::unique_ptr<riff::RiffFile>& in,
                    const riff::RiffChunk& data, FfmpegPcmDecoder& decoder, int blockAlign)
{
    // A step holds at least one codec block however long the codec's blocks are.
    std::vector<uint8_t> step(size_t(std::max(kStepBytes, blockAlign)));
    // Reused for each step; it is cleared before the decoder adds to it.
    std::vector<uint8_t> pcm;
    int64_t remaining = data.size;
    bool ok = true;
    while (ok && remaining > 0 && !g_bAbort) {
        const int want = int(std::min<int64_t>(remaining, int64_t(step.size())));
        const int64_t got = in->Read(step.data(), want);
        if (got <= 0) break;
        pcm.clear();
        // The decoder may take fewer bytes than it was given, and a negative count means failure.
        const int used = decoder.Consume(step.data(), int(got), pcm);
        if (used < 0) ok = false;
        if (!pcm.empty() && out.WriteRaw(pcm.data(), int(pcm.size())) != int(pcm.size())) ok = false;
        // Leaving here on 0 also prevents an endless loop, since remaining would not shrink; ok
        // stays true, so the file still counts as converted.
        if (used <= 0) break;  // a tail shorter than one codec block is dropped
        // If 4,000 of 4,096 bytes were used, the file moves back 96, so the next read starts with
        // the unused ones.
        if (used < got && in->Seek(used - got, riff::Origin::Current) < 0) ok = false;
        remaining -= used;
        ShellSetProgressDlgPos(int64_t(data.size - remaining) * 100 / std::max<int64_t>(data.size, 1));
        // Handling window messages here lets a stop request reach g_bAbort, which the loop tests
        // before its next step.
        PumpMessages();
    }
    const bool stopped = g_bAbort != 0;
    // Samples the decoder still holds are fetched only after a complete run; a stopped or failed
    // one skips them.
    if (ok && !stopped) {
        pcm.clear();
        decoder.Flush(pcm);
        if (!pcm.empty() && out.WriteRaw(pcm.data(), int(pcm.size())) != int(pcm.size())) ok = false;
    }
    CWaveIO::CloseMmio(in);
    // The chunks are finished even after a stop or an error, and before Close, which does not
    // finish them itself.
    if (out.CloseChunks(riff::kDirty) != kWaveOk) ok = false;
    out.Close();
    // An error outranks a stop, so kConvertStopped means that what was converted so far was
    // written without failure.
    if (!ok) return -1;
    return stopped ? kConvertStopped : 0;
}

}  // namespace
