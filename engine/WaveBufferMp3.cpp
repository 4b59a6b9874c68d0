// engine/WaveBufferMp3.cpp — CWaveBuffer over an MP3 file: open, PCM reads, seeks, close, the
// file information and the conversion to a WAV file. The decoding lives in Mp3Reader.
#include "WaveBuffer.h"

#include "Mp3Reader.h"
#include "ShellStatus.h"
#include "SystemInfo.h"
#include "TempNames.h"
#include "WaveErrors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

void CWaveBuffer::Mp3ReaderDeleter::operator()(Mp3Reader* reader) const { delete reader; }

namespace {

WAVEFORMATEX PcmFormatOf(const MpaStreamInfo& info)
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

}  // namespace

int CWaveBuffer::OpenMp3(const QString& path)
{
    std::lock_guard lock(m_sourceLock);
    if (m_mp3Source) CloseMp3();
    std::unique_ptr<Mp3Reader, Mp3ReaderDeleter> reader(new (std::nothrow) Mp3Reader);
    if (!reader) return kWaveErrFormat;
    switch (reader->Open(path)) {
    case Mp3Reader::kCannotOpen: return kWaveErrCannotRead;
    case Mp3Reader::kNoFrame: return kWaveErrOpen;
    case Mp3Reader::kOpened: break;
    }
    m_format = PcmFormatOf(reader->Info());
    m_mp3 = std::move(reader);
    m_mp3Source = true;
    return kWaveOk;
}

int CWaveBuffer::ReadMp3Pcm(void* dst, int length)
{
    std::lock_guard lock(m_sourceLock);
    if (!m_mp3Source || !m_mp3) return 0;
    return m_mp3->Read(dst, length);
}

void CWaveBuffer::CloseMp3()
{
    std::lock_guard lock(m_sourceLock);
    m_mp3Source = false;
    m_mp3.reset();
}

int64_t CWaveBuffer::SeekMp3(int64_t offset, int origin)
{
    std::lock_guard lock(m_sourceLock);
    return m_mp3 ? m_mp3->Seek(offset, origin) : -1;
}

int64_t CWaveBuffer::Mp3Position() const
{
    std::lock_guard lock(m_sourceLock);
    return m_mp3 ? m_mp3->Position() : 0;
}

uint32_t CWaveBuffer::Mp3DataLength() const
{
    std::lock_guard lock(m_sourceLock);
    if (!m_mp3) return 0;
    // Whole frames of the format, within the 32-bit data lengths of the buffer's callers.
    const int64_t align = std::max<int64_t>(m_format.nBlockAlign, 1);
    const int64_t limit = (int64_t(UINT32_MAX) / align) * align;
    return uint32_t(std::min(m_mp3->DataLength(), limit));
}

bool CWaveBuffer::SkipId3v2Tag(std::FILE* file)
{
    return file && Mp3Reader::SkipId3v2Tags(file);
}

int CWaveBuffer::GetMp3Info(const QString& path, int64_t* fileSize, int* channels, int* bitrate,
                            int* bitsPerSample, double* seconds)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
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
        const int frameBytes = first.size + (h.padding ? (h.layer == 3 ? 4 : 1) : 0);
        const int64_t frames = first.xingFrames >= 0 ? first.xingFrames + 1
                                                     : (size - first.offset) / std::max(frameBytes, 1);
        const int rate = h.id ? (h.sampleRateIndex == 0 ? 44100 : h.sampleRateIndex == 1 ? 48000 : 32000)
                              : (h.sampleRateIndex == 0 ? 22050 : h.sampleRateIndex == 1 ? 24000 : 16000);
        const int trueRate = h.sync == 2 ? rate / 2 : rate;
        const double estimate = double(frames) * Mp3Reader::SamplesPerFrame(h) / trueRate;
        *seconds = std::max(0.0, estimate - 1.0);  // one second less than the estimate
    }
    return 0;
}

int CWaveBuffer::ConvertMp3ToWave(const QString& source, QString& destination, int progressBase)
{
    if (QFileInfo::exists(destination)) {
        const QString unique = MakeUniqueFileName(destination, 1);
        if (unique.isEmpty()) return -1;
        destination = unique;
    }
    Mp3Reader reader;
    if (reader.Open(source) != Mp3Reader::kOpened) return -1;
    WAVEFORMATEX format = PcmFormatOf(reader.Info());
    int result = OpenForWrite(destination, format, kWriteCreate | kWriteUnbuffered);
    if (result == kWaveErrCannotWrite) {
        MoveIntoTempFolder(destination);
        result = OpenForWrite(destination, format, kWriteCreate | kWriteUnbuffered);
    }
    if (result != kWaveOk) return -1;
    std::vector<uint8_t> pcm(16384);
    const int64_t fileSize = std::max<int64_t>(reader.FileSize(), 1);
    bool failed = false;
    while (!g_bAbort) {
        const int got = reader.Read(pcm.data(), int(pcm.size()));
        if (got < 0) failed = true;
        if (got <= 0) break;
        if (WriteRaw(pcm.data(), got) != got) {
            failed = true;
            break;
        }
        ShellSetProgressDlgPos(int64_t(progressBase) * 100 + reader.FileBytesConsumed() * 100 / fileSize);
        PumpMessages();
    }
    const bool closed = CloseChunks(riff::kDirty) == kWaveOk;
    Close();
    return (g_bAbort || failed || !closed) ? -1 : 0;
}

int GetMp3FileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                   int* blockAlign, int* bits, double* seconds, QString* formatName)
{
    if (formatName) *formatName = "MP3";
    int64_t size = 0;
    int ch = 0, bitrate = 0;
    if (CWaveBuffer::GetMp3Info(path, &size, &ch, &bitrate, bits, seconds) != 0) return kWaveErrOpen;
    dataBytes = uint32_t(std::min<int64_t>(size, UINT32_MAX));
    channels = ch;
    rate = bitrate;
    if (blockAlign) *blockAlign = ch * 2;
    return kWaveOk;
}
