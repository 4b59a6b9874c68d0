// engine/codecs/WaveBufferMp3.cpp — a CWaveBuffer over an MP3 file: open, PCM reads and close of
// the MP3 source (CMp3Source), the file information and the conversion to a WAV file. The
// decoding lives in Mp3Reader.
#include "WaveBufferCodecs.h"

#include "CodecSources.h"
#include "Mp3Reader.h"
#include "Mp3Source.h"
#include "engine/PumpPace.h"
#include "engine/ShellStatus.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveTargetFile.h"
#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace codecs {

int OpenMp3(CWaveBuffer& buffer, const QString& path)
{
    const auto lock = buffer.FileSource().Lock();
    buffer.DropFile();
    int result = kWaveOk;
    auto source = CMp3Source::Open(path, result);
    if (!source) return result;
    buffer.UseSource(std::move(source), path);
    return kWaveOk;
}

int ReadMp3Pcm(CWaveBuffer& buffer, void* dst, int length)
{
    const auto lock = buffer.FileSource().Lock();
    return buffer.FileSource().IsMp3() ? buffer.FileSource().Get()->Read(dst, length) : 0;
}

void CloseMp3(CWaveBuffer& buffer)
{
    const auto lock = buffer.FileSource().Lock();
    if (buffer.FileSource().IsMp3()) buffer.DropFile();
}

bool SkipId3v2Tag(std::FILE* file)
{
    return file && Mp3Reader::SkipId3v2Tags(file);
}

int GetMp3Info(const QString& path, int64_t* fileSize, int* channels, int* bitrate,
               int* bitsPerSample, double* seconds)
{
    std::FILE* file = riff::OpenRegularStream(path);
    if (!file) return -1;
    fseeko(file, 0, SEEK_END);
    const int64_t size = std::max<int64_t>(ftello(file), 0);
    fseeko(file, 0, SEEK_SET);
    Mp3Reader::SkipId3v2Tags(file);
    Mp3FirstFrame first;
    const bool found = Mp3Reader::FindFirstFrame(file, size, first);
    std::fclose(file);
    if (!found) return -1;
    const MpaFrameHeader& h = first.header;
    if (fileSize) *fileSize = size;
    if (channels) *channels = h.mode == 3 ? 1 : 2;
    if (bitrate) *bitrate = first.bitrate;
    if (bitsPerSample) *bitsPerSample = 16;
    if (seconds) {
        const int rate = h.id ? (h.sampleRateIndex == 0   ? 44100
                                 : h.sampleRateIndex == 1 ? 48000
                                                          : 32000)
                              : (h.sampleRateIndex == 0   ? 22050
                                 : h.sampleRateIndex == 1 ? 24000
                                                          : 16000);
        const int trueRate = h.sync == 2 ? rate / 2 : rate;
        bool exact = false;
        const double length = double(Mp3Reader::StreamSamples(first, size, &exact)) / trueRate;
        // An estimate from the file's size is given one second short; a counted length as is.
        *seconds = exact ? length : std::max(0.0, length - 1.0);
    }
    return 0;
}

int ConvertMp3ToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                     int progressBase)
{
    Mp3Reader reader;
    if (reader.Open(source) != Mp3Reader::kOpened) return -1;
    WAVEFORMATEX format = CMp3Source::PcmFormat(reader.Info());
    WaveTargetFile target;
    if (target.Open(buffer, destination, format, WaveTargetFile::Existing::KeepIt, true) != kWaveOk)
        return -1;
    std::vector<uint8_t> pcm(16384);
    const int64_t fileSize = std::max<int64_t>(reader.FileSize(), 1);
    bool failed = false;
    CPumpPace pace;
    while (!g_bAbort) {
        const int got = reader.Read(pcm.data(), int(pcm.size()));
        if (got < 0) failed = true;
        if (got <= 0) break;
        if (buffer.WriteRaw(pcm.data(), got) != got) {
            failed = true;
            break;
        }
        ShellSetProgressDlgPos(int64_t(progressBase) * 100 +
                               reader.FileBytesConsumed() * 100 / fileSize);
        pace.Pump();
    }
    return target.Finish(buffer, !g_bAbort && !failed) ? 0 : -1;
}

}  // namespace codecs

int GetMp3FileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                   int* blockAlign, int* bits, double* seconds, QString* formatName, bool)
{
    if (formatName) *formatName = "MP3";
    int64_t size = 0;
    int ch = 0, bitrate = 0;
    if (codecs::GetMp3Info(path, &size, &ch, &bitrate, bits, seconds) != 0) return kWaveErrOpen;
    dataBytes = uint32_t(std::min<int64_t>(size, UINT32_MAX));
    channels = ch;
    rate = bitrate;
    if (blockAlign) *blockAlign = ch * 2;
    return kWaveOk;
}
