// engine/codecs/WaveBufferAiff.cpp — a CWaveBuffer's AIFF conversions and file information, over
// the AIFF codec (AiffFile.h).
#include "WaveBufferCodecs.h"

#include "AiffFile.h"
#include "CodecSources.h"
#include "RateConversion.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveTargetFile.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// An open stdio file closed when it goes out of scope.
struct StdFile {
    std::FILE* file = nullptr;
    // A file read from outside: a regular file only (a pipe would block, a device not end).
    explicit StdFile(const QString& path) : file(riff::OpenRegularStream(path)) {}
    explicit StdFile(std::FILE* stream) : file(stream) {}
    ~StdFile()
    {
        if (file) std::fclose(file);
    }
    StdFile(const StdFile&) = delete;
    StdFile& operator=(const StdFile&) = delete;
    // Closes now; false when the close (the last flush) fails.
    bool Close()
    {
        const bool ok = !file || std::fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

// Opens and parses an AIFF for reading (seekable: callers open regular files).
bool OpenAiff(SOUNDSTREAM& stream, StdFile& file, const QString& path)
{
    if (!file.file) return false;
    stream.name = path;
    stream.file = file.file;
    stream.seekable = true;
    return AiffReadHeader(stream) == 0;
}

}  // namespace

namespace codecs {

int ConvertAiffToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                      int progressBase)
{
    if (CFormatConversion::SameFile(source, destination)) return -1;
    StdFile in(source);
    SOUNDSTREAM stream;
    if (!OpenAiff(stream, in, source)) return -1;
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = uint16_t(stream.channels);
    format.nSamplesPerSec = uint32_t(stream.rate);
    format.wBitsPerSample = uint16_t(stream.size * 8);
    format.nBlockAlign = uint16_t(stream.channels * stream.size);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    WaveTargetFile target;
    if (target.Open(buffer, destination, format, WaveTargetFile::Existing::KeepIt, true,
                    kWriteUnbuffered) != kWaveOk)
        return -1;
    const uint32_t total = std::max<uint32_t>(stream.remaining, 1);
    // Whole frames per read, so that every block converts complete frames.
    const int blockLength = buffer.GetBlockLength();
    const int perRead = std::max(blockLength - blockLength % stream.channels, stream.channels);
    bool failed = false;
    for (;;) {
        buffer.ResetReadPosition();
        const int got = AiffReadSamples(stream, buffer.GetBlockStart(), perRead);
        if (got <= 0) break;
        const int bytes = got * buffer.GetBytesPerSample();
        if (buffer.WriteBlock(bytes) != bytes) {
            failed = true;
            break;
        }
        const uint64_t done = total - std::min(stream.remaining, total);
        ShellSetProgressDlgPos(int64_t(progressBase) * 100 + int64_t(done * 100 / total));
    }
    AiffEndRead(stream);
    return target.Finish(buffer, !failed) ? 0 : -1;
}

int ConvertToAiff(CWaveBuffer& buffer, const QString& destination, int /*unused*/,
                  const QString& shownName)
{
    g_bAbort = 0;
    const QString source = buffer.GetFileName();
    const QString named = shownName.isEmpty() ? destination : shownName;
    if (!codecs::OpenExportSource(buffer, source, destination)) return -1;
    const int bytesPerSample = buffer.GetBytesPerSample();
    // Written into a work file that replaces the destination only when complete.
    WorkFile work;
    errno = 0;
    StdFile out(work.Create(destination) ? work.OpenStream() : nullptr);
    if (!out.file || bytesPerSample < 1) {
        const int error = work.Error() ? work.Error() : errno;
        buffer.Close();
        CWaveUtils().ReportWriteFailure(named, error);
        return -1;
    }
    SOUNDSTREAM stream;
    stream.name = destination;
    stream.file = out.file;
    stream.seekable = true;
    stream.channels = buffer.GetChannels();
    stream.rate = buffer.GetSampleRate();
    // Samples are converted to the program's 24-bit scale, so wider sources lose nothing
    // audible at 24 bits.
    stream.size = std::min(bytesPerSample, 3);
    // The first failed step gives the cause told (0 when the system gave none).
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) error = errno;
        return done;
    };
    errno = 0;
    bool ok = step(AiffBeginWrite(stream) == 1);
    const int frameBytes = bytesPerSample * std::max(buffer.GetChannels(), 1);
    const int want =
        std::max(buffer.GetBlockLength() * bytesPerSample / frameBytes, 1) * frameBytes;
    uint8_t* raw = buffer.GetRawBuffer();
    const int rawBytes = buffer.GetRawBufferBytes();
    while (ok && !g_bAbort) {
        const int got = buffer.ReadRaw(raw, std::min(want, rawBytes - rawBytes % frameBytes));
        if (got <= 0) break;
        const int whole = got - got % bytesPerSample;
        buffer.LoadRaw(raw, whole, 0);
        errno = 0;
        ok = step(AiffWriteSamples(stream, buffer.GetBlockStart(), whole / bytesPerSample) == 1);
        PumpMessages();
    }
    const bool stopped = g_bAbort != 0;
    errno = 0;
    if (!step(AiffEndWrite(stream) == 0)) ok = false;
    buffer.Close();
    errno = 0;
    if (!step(out.Close())) ok = false;
    if (ok && !work.ReplaceTarget()) {
        ok = false;
        error = work.Error();
    }
    if (!ok) {
        CWaveUtils().ReportWriteFailure(named, error);
        return -1;
    }
    return stopped ? 1 : 0;
}

int GetAiffInfo(const QString& path, uint32_t& bytes, int& channels, int& rate, int* bits,
                double* seconds)
{
    StdFile in(path);
    SOUNDSTREAM stream;
    if (!OpenAiff(stream, in, path)) return -1;
    bytes = uint32_t(std::min<qint64>(QFileInfo(path).size(), UINT32_MAX));
    channels = stream.channels;
    rate = stream.rate;
    if (bits) *bits = stream.size * 8;
    if (seconds) *seconds = double(stream.remaining / uint32_t(stream.channels)) / stream.rate;
    AiffEndRead(stream);
    return 0;
}

}  // namespace codecs

int GetAiffFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                    int* blockAlign, int* bits, double* seconds, QString* formatName, bool)
{
    if (formatName) *formatName = "AIFF";
    int sampleBits = 0;
    if (codecs::GetAiffInfo(path, dataBytes, channels, rate, &sampleBits, seconds) != 0)
        return kWaveErrOpen;
    if (bits) *bits = sampleBits;
    if (blockAlign) *blockAlign = channels * sampleBits / 8;
    return kWaveOk;
}
