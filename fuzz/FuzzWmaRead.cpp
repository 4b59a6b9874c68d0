// fuzz/FuzzWmaRead.cpp — fuzzed bytes as a WMA file, decoded once by the reader in pieces of
// varying size and once by the conversion into a PCM wave. Whatever opens is 16-bit PCM of one or
// two channels with no negative length; no read delivers more than asked; the decoded PCM is
// whole frames; the conversion either fails or writes a 16-bit wave of the reader's format
// holding the very PCM the reader delivered. The same bytes go through the protection check,
// which must not read outside them.
#include "FuzzSupport.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "engine/codecs/WmaReader.h"

#include <QFile>

#include <vector>

namespace {

// The work on one input stays well inside the gate's per-input timeout on a busy machine: the
// reader stops after this much PCM (3 s of CD-quality stereo), and a stream cut short there is
// not converted (the conversion reads to the end).
constexpr size_t kMostPcmBytes = 512 << 10;

// What the reader delivers (up to kMostPcmBytes), read in pieces sized by the input.
struct ReadResult {
    bool opened = false;
    bool whole = false;  // the end of the stream was reached
    WAVEFORMATEX format;
    std::vector<uint8_t> pcm;
};

ReadResult ReadAll(const QString& path, const uint8_t* data, size_t size)
{
    ReadResult result;
    WmaReader reader;
    if (reader.Open(path) != WmaReader::kOpened) return result;
    result.opened = true;
    WAVEFORMATEX& format = result.format;
    std::vector<uint8_t>& pcm = result.pcm;
    format = reader.Format();
    FuzzCheck(format.nChannels == 1 || format.nChannels == 2, "one or two channels");
    FuzzCheck(format.wBitsPerSample == 16 && format.nBlockAlign == format.nChannels * 2,
              "16-bit PCM frames");
    FuzzCheck(format.nSamplesPerSec > 0, "a sample rate");
    FuzzCheck(reader.Duration() >= 0, "no negative length");
    FuzzCheck(reader.PcmLength() % format.nBlockAlign == 0, "the length is whole frames");
    std::vector<uint8_t> piece(40000);
    for (size_t turn = 0; pcm.size() < kMostPcmBytes; ++turn) {
        const int want = 1 + int(size ? data[turn % size] : 0) * 150;
        const uint64_t before = reader.Position();
        const int got = reader.Read(piece.data(), want);
        FuzzCheck(got >= 0 && got <= want, "a read delivers at most what was asked");
        FuzzCheck(reader.Position() == before + uint64_t(got), "the position follows the reads");
        pcm.insert(pcm.end(), piece.begin(), piece.begin() + got);
        if (got < want) {
            result.whole = true;
            break;
        }
    }
    if (result.whole) FuzzCheck(pcm.size() % format.nBlockAlign == 0, "the stream is whole frames");
    return result;
}

std::vector<uint8_t> WaveData(const QString& path, const WAVEFORMATEX& format)
{
    CWaveBuffer check(4096, 4096);
    FuzzCheck(check.OpenForRead(path, true) == kWaveOk, "the converted wave opens");
    FuzzCheck(check.GetBitsPerSample() == 16 && check.GetChannels() == format.nChannels &&
                  uint32_t(check.GetSampleRate()) == format.nSamplesPerSec,
              "the converted wave has the reader's format");
    std::vector<uint8_t> data(check.GetDataLength());
    FuzzCheck(data.empty() || check.ReadRaw(data.data(), int(data.size())) == int(data.size()),
              "the converted wave reads back");
    check.Close();
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceMessageBoxes();
    WmaReader::IsProtectedHeader(data, size);
    const QString path = WriteFuzzInput(data, size, "in.wma");
    const ReadResult read = ReadAll(path, data, size);
    if (read.opened && !read.whole) return 0;  // cut short: too long to convert as well
    QString wave = path + ".wav";
    QFile::remove(wave);
    CWaveBuffer writer(4096, 4096);
    const int converted = codecs::ConvertWmaToWave(writer, path, wave, 0);
    writer.Close();
    FuzzCheck(converted != 0 || read.opened, "a file the reader refuses is not converted");
    if (converted == 0)
        FuzzCheck(WaveData(wave, read.format) == read.pcm,
                  "the conversion writes the PCM the reader reads");
    QFile::remove(wave);
    return 0;
}
