// engine/codecs/WaveBufferWma.cpp — CWaveBuffer over a WMA file (open, PCM reads, close, the file
// information, the conversion to a WAV file) and the export of the buffer's own file to WMA.
// Decoding lives in WmaReader (the source: CWmaSource), encoding in EncodeOpenSource
// (FfmpegEncoder.h).
#include "WaveBufferCodecs.h"

#include "CodecSources.h"
#include "CompressedWave.h"
#include "FfmpegEncoder.h"
#include "RateConversion.h"
#include "WmaReader.h"
#include "WmaSource.h"
#include "engine/PumpPace.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveTargetFile.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kWmaProgressIntervalMs = 100;

}  // namespace

namespace codecs {

int OpenWma(CWaveBuffer& buffer, const QString& path, bool quiet)
{
    const auto lock = buffer.FileSource().Lock();
    CloseWma(buffer);
    int result = 0;
    auto source = CWmaSource::Open(path, quiet, result);
    if (!source) return result;
    buffer.UseSource(std::move(source), path);
    return 0;
}

int ReadWmaPcm(CWaveBuffer& buffer, void* dst, int count)
{
    const auto lock = buffer.FileSource().Lock();
    return buffer.FileSource().IsWma() ? buffer.FileSource().Get()->Read(dst, count) : 0;
}

int CloseWma(CWaveBuffer& buffer)
{
    const auto lock = buffer.FileSource().Lock();
    if (buffer.FileSource().IsWma()) buffer.DropFile();
    return 0;
}

int GetWmaInfo(const QString& path, uint32_t& bytes, int& channels, int& rate, int& bits,
               double* seconds)
{
    WmaReader reader;
    const int result = CWmaSource::OpenReader(reader, path, true);
    if (result != 0) return result;
    const WAVEFORMATEX& f = reader.Format();
    const uint64_t length = reader.PcmLength();
    bytes = uint32_t(std::min<uint64_t>(length, UINT32_MAX));
    channels = f.nChannels;
    rate = int(f.nSamplesPerSec);
    bits = f.wBitsPerSample;
    if (seconds) *seconds = double(length) / std::max<uint32_t>(f.nAvgBytesPerSec, 1);
    return 0;
}

int ConvertWmaToWave(CWaveBuffer& buffer, const QString& source, QString& destination,
                     int progressBase)
{
    g_bAbort = 0;
    if (CFormatConversion::SameFile(source, destination)) return 1;
    WmaReader reader;
    const int opened = CWmaSource::OpenReader(reader, source, false);
    if (opened != 0) return opened;
    WAVEFORMATEX format = reader.Format();
    WaveTargetFile target;
    if (target.Open(buffer, destination, format, WaveTargetFile::Existing::KeepIt, true) != kWaveOk)
        return 1;
    const int64_t duration = std::max<int64_t>(reader.Duration(), 1);
    std::vector<uint8_t> pcm;
    int64_t time = 0;
    bool ok = true;
    CPumpPace pace;
    while (ok && !g_bAbort) {
        pcm.clear();
        if (!reader.NextSample(pcm, time)) break;
        if (!pcm.empty() && buffer.WriteRaw(pcm.data(), int(pcm.size())) != int(pcm.size()))
            ok = false;
        ShellSetProgressDlgPos(int64_t(progressBase) * 100 +
                               std::min<int64_t>(time * 100 / duration, 100));
        pace.Pump();
    }
    const bool stopped = g_bAbort != 0;
    if (!target.Finish(buffer, ok)) return 1;
    return stopped ? kConvertStopped : 0;
}

int WriteWmaFile(CWaveBuffer& buffer, const QString& /*unused*/, const QString& destination,
                 bool ask, int progressBase)
{
    g_bAbort = 0;
    const QString source = buffer.GetFileName();
    if (CFormatConversion::SameFile(source, destination)) return 1;
    const std::vector<CDSCodec> codecs = CDSEncoder::WmaCodecs();
    if (codecs.empty()) {
        ShowMessageId(kStringNoWmaEncoder, Msg::Ok | Msg::IconError);
        return 1;
    }
    WmaChoice& remembered = RememberedWmaChoice();
    if (ask && GetWmaChooser()) {
        WmaChoice edited = remembered;
        if (GetWmaChooser()(codecs, edited)) remembered = edited;  // Cancel keeps the old pair
        PumpMessages();
    }
    const int codec = std::clamp(remembered.codec, 0, int(codecs.size()) - 1);
    const auto& formats = codecs[size_t(codec)].m_formats;
    if (remembered.format < 0 || remembered.format >= int(formats.size())) return 1;
    if (buffer.OpenForRead(source, true) != kWaveOk) return 1;
    const EncodeTarget target =
        CDSEncoder::TargetOf(codecs[size_t(codec)], formats[size_t(remembered.format)]);
    QElapsedTimer sinceReport;
    sinceReport.start();
    QString error;
    const int result =
        EncodeOpenSource(buffer, destination, target, &error, [&](int64_t done, int64_t total) {
            if (sinceReport.elapsed() < kWmaProgressIntervalMs) return;
            sinceReport.restart();
            ShellSetStatusProgress(int64_t(progressBase) * 100 +
                                   done * 100 / std::max<int64_t>(total, 1));
        });
    buffer.Close();
    if (result < 0) {
        ShowMessage(error, Msg::Ok | Msg::IconError);
        return 1;
    }
    return result;
}

}  // namespace codecs

int GetWmaFileInfo(const QString& path, uint32_t& dataBytes, int& channels, int& rate,
                   int* blockAlign, int* bits, double* seconds, QString* formatName, bool quiet)
{
    if (formatName) *formatName = QStringLiteral("WMA");
    int wmaBits = 16;
    const int result = codecs::GetWmaInfo(path, dataBytes, channels, rate, wmaBits, seconds);
    if (result != kWaveOk) {
        const unsigned code = result == 5 ? kWaveErrDrmProtected : kWaveErrOpen;
        if (!quiet) CWaveUtils().ReportError(code, path);
        return int(code);
    }
    if (bits) *bits = wmaBits;
    if (blockAlign) *blockAlign = channels * ((wmaBits + 7) / 8);
    return kWaveOk;
}
