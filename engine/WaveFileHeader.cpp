// engine/WaveFileHeader.cpp — the WAV header reader, file information and format names.
#include "WaveFileHeader.h"

#include "WaveChunkMoves.h"
#include "WaveErrors.h"
#include "WaveSource.h"
#include "WaveUtils.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

constexpr unsigned kWaveErrUnknownType = 116;  // not WAV, MP3, WMA or AIFF
constexpr uint32_t kRiffId = riff::FourCC("RIFF");
constexpr uint32_t kWaveId = riff::FourCC("WAVE");
constexpr uint32_t kFmtId = riff::FourCC("fmt ");
constexpr uint32_t kDataId = riff::FourCC("data");

// A format the engine can convert: PCM, float or extensible; 1-2 channels; 8-32 bits; a block
// align that matches; a sample rate the program can play and filter.
bool IsAcceptable(const WAVEFORMATEX& f)
{
    const bool tagOk = f.wFormatTag == kWaveFormatPcm || f.wFormatTag == kWaveFormatFloat ||
                       f.wFormatTag == kWaveFormatExtensible;
    const bool floatOk = f.wFormatTag != kWaveFormatFloat || f.wBitsPerSample == 32;
    // Only the widths the conversions know: any other would be left unconverted.
    const int bits = f.wBitsPerSample;
    const bool widthOk = bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32;
    const int bytes = (bits + 7) / 8;
    return tagOk && floatOk && widthOk && f.nChannels >= 1 && f.nChannels <= 2 &&
           f.nBlockAlign == f.nChannels * bytes && IsSupportedSampleRate(f.nSamplesPerSec);
}

// The open failed with the system error `error`: 114 when writing was asked and the file is
// not writable (or missing); 118 when the permissions refuse reading; else 103.
int OpenFailureCode(const QString& path, riff::OpenMode mode, int error)
{
    if (mode != riff::OpenMode::Read && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return kWaveErrAccessDenied;
    if (error == EACCES || error == EPERM) return kWaveErrPermissionDenied;
    return kWaveErrOpen;
}

int CheckWaveChunks(riff::RiffFile& file, WAVEFORMATEX& format, riff::RiffChunk& riffChunk,
                    riff::RiffChunk& dataChunk)
{
    riffChunk = riff::RiffChunk{};
    riffChunk.formType = kWaveId;
    if (!file.Descend(riffChunk, nullptr, riff::Find::Riff) || riffChunk.dataOffset != 8)
        return kWaveErrFormat;
    dataChunk = riff::RiffChunk{};
    dataChunk.id = kFmtId;
    WAVEFORMATEX read;
    if (!file.Descend(dataChunk, &riffChunk, riff::Find::Chunk) ||
        !wavefile::ReadFormatChunk(file, dataChunk, read) || !IsAcceptable(read) ||
        !file.Ascend(dataChunk))
        return kWaveErrFormat;
    dataChunk = riff::RiffChunk{};
    dataChunk.id = kDataId;
    if (!file.Descend(dataChunk, &riffChunk, riff::Find::Chunk)) return kWaveErrFormat;
    wavefile::SettleDataSize(file, dataChunk, read.nBlockAlign);
    format = read;
    format.cbSize = kWaveFormatExtraSize;
    format.nAvgBytesPerSec =
        uint32_t(uint64_t(read.wBitsPerSample) * read.nSamplesPerSec * read.nChannels / 8);
    return kWaveOk;
}

}  // namespace

namespace wavefile {

bool ReadFormatChunk(riff::RiffFile& file, const riff::RiffChunk& fmt, WAVEFORMATEX& format)
{
    // 16 bytes of the record, then cbSize (2), valid bits (2), channel mask (4) and the
    // sub-format GUID whose first two bytes are the sub-format's tag.
    constexpr int kSubFormatTagEnd = 26;
    unsigned char bytes[kSubFormatTagEnd];
    if (fmt.size < uint32_t(kWaveFormatFileBytes)) return false;
    const int64_t want = std::min<int64_t>(fmt.size, kSubFormatTagEnd);
    if (file.Read(bytes, want) != want) return false;
    FormatChunk chunk;
    if (!ParseFormatChunk(bytes, size_t(want), chunk)) return false;
    format = chunk.format;
    format.cbSize = kWaveFormatExtraSize;
    // The sub-format says what the samples are: PCM stays extensible, float reads as float,
    // anything else (mu-law, ADPCM, or no sub-format at all) takes a tag that is refused.
    if (format.wFormatTag == kWaveFormatExtensible && chunk.subFormatTag != kWaveFormatPcm)
        format.wFormatTag = chunk.subFormatTag;
    return true;
}

namespace {

// Whether a chunk header follows an empty data chunk's header (the file is left where it was).
bool ChunkFollows(riff::RiffFile& file, const riff::RiffChunk& data)
{
    const int64_t at = file.Tell();
    char next[8];
    const bool follows = file.Seek(data.dataOffset, riff::Origin::Begin) == data.dataOffset &&
                         file.Read(next, sizeof next) == int64_t(sizeof next) &&
                         BeginsChunk(next, data.dataOffset, file.FileSize());
    file.Seek(at, riff::Origin::Begin);
    return follows;
}

}  // namespace

void SettleDataSize(riff::RiffFile& file, riff::RiffChunk& data, int blockAlign)
{
    const bool unwritten = data.size == 0 && !ChunkFollows(file, data);
    if (!unwritten && !(data.flags & riff::kTruncated)) return;
    int64_t bytes = data.size;
    if (unwritten) {
        const int64_t fileSize = file.FileSize();
        bytes = std::clamp<int64_t>(fileSize - data.dataOffset, 0, UINT32_MAX);
    }
    const int64_t frame = std::max(blockAlign, 1);
    data.size = uint32_t(bytes / frame * frame);
    if (data.size != 0) data.flags |= riff::kTruncated;
}

bool WriteSettledSizes(const QString& path)
{
    std::vector<uint8_t> format;
    riff::RiffChunk riffChunk, dataChunk;
    std::unique_ptr<riff::RiffFile> file;
    if (OpenAnyWave(path, format, kMaxFormatChunkBytes, riff::OpenMode::Read, riffChunk, dataChunk,
                    file) != kWaveOk ||
        !(dataChunk.flags & riff::kTruncated))
        return true;  // no wave, or one whose sizes hold: nothing to write
    CloseMmio(file);
    file = std::make_unique<riff::RiffFile>();
    const int64_t dataEnd = dataChunk.dataOffset + dataChunk.size;
    return file->Open(path, riff::OpenMode::ReadWrite) &&
           file->Seek(dataEnd, riff::Origin::Begin) == dataEnd &&
           file->WriteSizesSoFar(riffChunk, dataChunk) && ::fdatasync(file->Descriptor()) == 0;
}

bool RecoverTakeTail(const QString& path)
{
    WAVEFORMATEX format{};
    riff::RiffChunk riffChunk, dataChunk;
    std::unique_ptr<riff::RiffFile> file;
    if (OpenPcmWave(path, format, riff::OpenMode::Read, riffChunk, dataChunk, file) != kWaveOk)
        return true;  // no take's wave: nothing to recover
    const bool settled = dataChunk.flags & riff::kTruncated;
    const int64_t dataEnd = dataChunk.dataOffset + dataChunk.size;
    const int64_t riffEnd = riffChunk.dataOffset + riffChunk.size;
    const int64_t fileSize = file->FileSize();
    CloseMmio(file);
    if (settled) return WriteSettledSizes(path);
    const int64_t frame = std::max<int>(format.nBlockAlign, 1);
    const int64_t tail = (fileSize - dataEnd) / frame * frame;
    if (dataEnd != riffEnd || tail <= 0 || dataEnd + tail > int64_t(UINT32_MAX)) return true;
    file = std::make_unique<riff::RiffFile>();
    return file->Open(path, riff::OpenMode::ReadWrite) &&
           file->Seek(dataEnd + tail, riff::Origin::Begin) == dataEnd + tail &&
           file->WriteSizesSoFar(riffChunk, dataChunk) && ::fdatasync(file->Descriptor()) == 0;
}

int OpenPcmWave(const QString& path, WAVEFORMATEX& format, riff::OpenMode mode,
                riff::RiffChunk& riffChunk, riff::RiffChunk& dataChunk,
                std::unique_ptr<riff::RiffFile>& file)
{
    CloseMmio(file);
    file = std::make_unique<riff::RiffFile>();
    if (!file->Open(path, mode)) {
        const int error = errno;
        file.reset();
        return OpenFailureCode(path, mode, error);
    }
    const int result = CheckWaveChunks(*file, format, riffChunk, dataChunk);
    if (result != kWaveOk) CloseMmio(file);
    return result;
}

int GetFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate, int* blockAlign,
                int* bits, bool quiet, double* seconds, QString* formatName)
{
    const auto name = [formatName](const QString& text) {
        if (formatName) *formatName = text;
    };
    const int type = CWaveUtils::GetFileType(path);
    if (type != CWaveUtils::kTypeWav) {
        if (const WaveSourceEntry entry = FindWaveSource(type); entry.info)
            return entry.info(path, dataBytes, channels, rate, blockAlign, bits, seconds,
                              formatName, quiet);
        // Any other extension is a type the program does not read.
        const bool known = type != CWaveUtils::kTypeOther;
        const unsigned code = known ? kWaveErrUnsupportedType : kWaveErrUnknownType;
        name(type == CWaveUtils::kTypeMp3    ? "MP3"
             : type == CWaveUtils::kTypeWma  ? "WMA"
             : type == CWaveUtils::kTypeAiff ? "AIFF"
                                             : "Unknown");
        if (!quiet && type != CWaveUtils::kTypeMp3 && type != CWaveUtils::kTypeAiff)
            CWaveUtils().ReportError(code);
        return int(code);
    }
    WAVEFORMATEX format;
    riff::RiffChunk riffChunk, dataChunk;
    std::unique_ptr<riff::RiffFile> file;
    const int result = OpenPcmWave(path, format, riff::OpenMode::Read, riffChunk, dataChunk, file);
    if (result != kWaveOk) {
        if (IsCompressedWave(path) &&
            GetCompressedWaveInfo(path, dataBytes, channels, rate, blockAlign, bits, seconds,
                                  formatName) == kWaveOk)
            return kWaveOk;
        if (!quiet) CWaveUtils().ReportError(unsigned(result));
        name("Unknown");
        return result;
    }
    CloseMmio(file);
    dataBytes = dataChunk.size;
    channels = format.nChannels;
    rate = int(format.nSamplesPerSec);
    if (blockAlign) *blockAlign = format.nBlockAlign;
    if (bits) *bits = format.wBitsPerSample;
    if (seconds)
        *seconds = double(dataBytes) /
                   (double((format.wBitsPerSample + 7) / 8) * channels * format.nSamplesPerSec);
    // ReadFormatChunk leaves an extensible tag only to a PCM sub-format.
    name(FormatTagName(format.wFormatTag, kWaveFormatPcm));
    return kWaveOk;
}

int GetFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate, bool quiet)
{
    return GetFileInfo(path, dataBytes, channels, rate, nullptr, nullptr, quiet, nullptr, nullptr);
}

uint32_t DataLength(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    if (GetFileInfo(path, bytes, channels, rate, true) != 0) return 0;
    return bytes;
}

int GetCompressedWaveInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                          int* blockAlign, int* bits, double* seconds, QString* formatName)
{
    std::vector<uint8_t> chunk;
    riff::RiffChunk riffChunk, dataChunk;
    std::unique_ptr<riff::RiffFile> file;
    if (OpenAnyWave(path, chunk, kMaxFormatChunkBytes, riff::OpenMode::Read, riffChunk, dataChunk,
                    file) != kWaveOk)
        return kWaveErrFormat;
    CloseMmio(file);
    FormatChunk fields;
    if (!ParseFormatChunk(chunk.data(), chunk.size(), fields)) return kWaveErrFormat;
    const int tag = fields.format.wFormatTag;
    const uint32_t avgBytes = fields.format.nAvgBytesPerSec;
    dataBytes = dataChunk.size;
    channels = fields.format.nChannels;
    rate = int(fields.format.nSamplesPerSec);
    if (blockAlign) *blockAlign = fields.format.nBlockAlign;
    if (bits) *bits = fields.format.wBitsPerSample;
    // ADPCM formats name their samples per block; their average byte rate is not always
    // written truly (FFmpeg's IMA ADPCM writer puts a nominal one there).
    const int align = fields.format.nBlockAlign;
    const int samplesPerBlock = tag == 2 || tag == 17 ? fields.samplesPerBlock : 0;
    if (seconds)
        *seconds = samplesPerBlock > 0 && align > 0 && rate > 0
                       ? double(dataBytes) / align * samplesPerBlock / rate
                       : (avgBytes ? double(dataBytes) / avgBytes : 0.0);
    if (formatName) *formatName = FormatTagName(tag, fields.subFormatTag);
    return kWaveOk;
}

QString FormatTagName(int tag, int subFormat)
{
    if (tag == kWaveFormatExtensible)
        return subFormat != 0 ? FormatTagName(subFormat) : QStringLiteral("Unknown");
    struct TagName {
        int tag;
        const char* name;
    };
    // clang-format off
    static constexpr TagName kNames[] = {
        {1, "Linear PCM"},       {2, "ADPCM"},             {3, "IEEE Float"},
        {6, "A Law"},            {7, "Mu Law"},            {16, "OKI ADPCM"},
        {17, "IMA ADPCM"},       {21, "Digidesign Studio"}, {22, "Digidesign Fix"},
        {48, "Dolb AC2"},        {49, "GSM 610"},          {59, "Rockwell ADPCM"},
        {60, "Rockwell Digitalk"}, {64, "G721 ADPCM"},     {65, "G728 CELP"},
        {80, "MPEG"},            {85, "MP3"},              {100, "G726 ADPCM"},
        {101, "G722 ADPCM"},
    };
    // clang-format on
    for (const TagName& row : kNames)
        if (row.tag == tag) return QString::fromLatin1(row.name);
    return QStringLiteral("Unknown");
}

int OpenAnyWave(const QString& path, std::vector<uint8_t>& format, size_t capacity,
                riff::OpenMode mode, riff::RiffChunk& riffChunk, riff::RiffChunk& dataChunk,
                std::unique_ptr<riff::RiffFile>& file)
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
    if (!file->Descend(riffChunk, nullptr, riff::Find::Riff) || riffChunk.dataOffset != 8)
        return fail();
    riff::RiffChunk fmt;
    fmt.id = kFmtId;
    if (!file->Descend(fmt, &riffChunk, riff::Find::Chunk)) return fail();
    if (fmt.size < uint32_t(kWaveFormatFileBytes) || fmt.size > capacity ||
        (fmt.flags & riff::kTruncated))
        return fail();
    format.assign(fmt.size, 0);
    if (file->Read(format.data(), fmt.size) != int64_t(fmt.size) || !file->Ascend(fmt))
        return fail();
    FormatChunk fields;
    ParseFormatChunk(format.data(), format.size(), fields);  // at least 16 bytes, checked above
    const uint16_t channels = fields.format.nChannels;
    if (channels < 1 || channels > 2) return fail();
    dataChunk = riff::RiffChunk{};
    dataChunk.id = kDataId;
    if (!file->Descend(dataChunk, &riffChunk, riff::Find::Chunk)) return fail();
    SettleDataSize(*file, dataChunk, fields.format.nBlockAlign);
    return kWaveOk;
}

void CloseMmio(std::unique_ptr<riff::RiffFile>& file)
{
    file.reset();
}

}  // namespace wavefile

bool IsCompressedWave(const QString& path)
{
    std::vector<uint8_t> chunk;
    riff::RiffChunk riffChunk, data;
    std::unique_ptr<riff::RiffFile> file;
    if (wavefile::OpenAnyWave(path, chunk, kMaxFormatChunkBytes, riff::OpenMode::Read, riffChunk,
                              data, file) != kWaveOk)
        return false;
    wavefile::CloseMmio(file);
    FormatChunk fields;
    if (!ParseFormatChunk(chunk.data(), chunk.size(), fields)) return false;
    uint16_t tag = fields.format.wFormatTag;
    if (tag == kWaveFormatExtensible) tag = fields.subFormatTag;
    return tag != kWaveFormatPcm && tag != kWaveFormatFloat;
}

QString CompressedWavePcmName(const QString& source)
{
    const QFileInfo info(source);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("_pcm.wav");
}
