// engine/codecs/WaveBufferMp3Encode.cpp — codecs::EncodeMp3WithDll: a wave file's 16-bit
// samples, read through a CWaveBuffer, through CMp3StreamIO into an MP3 (or Ogg Vorbis) file.
#include "WaveBufferCodecs.h"

#include "CompressedWave.h"
#include "Mp3StreamIO.h"
#include "RateConversion.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QElapsedTimer>

namespace {

constexpr qint64 kProgressIntervalMs = 200;

}  // namespace

int codecs::EncodeMp3WithDll(CWaveBuffer& buffer, const QString& source, const QString& destination,
                             int bitRate, bool mono, bool vbr, int vbrQuality,
                             const QString& shownName)
{
    if (!OpenExportSource(buffer, source, destination)) return -1;
    if (buffer.GetSampleRate() != 44100 || buffer.GetBitsPerSample() != 16 ||
        buffer.GetFormatTag() == kWaveFormatFloat) {
        buffer.Close();
        ShowMessageId(kStringMp3Needs44k16, Msg::Ok | Msg::IconError);
        return -1;
    }
    CMp3StreamIO stream;
    WAVEFORMATEX pcm = buffer.GetWaveFormat();
    pcm.wFormatTag = kWaveFormatPcm;
    if (!stream.LoadEncoder() || !stream.SetOptions(bitRate, mono, vbr, vbrQuality) ||
        !stream.OpenStream(pcm, destination, shownName)) {
        buffer.Close();
        return -1;
    }
    const int64_t total = buffer.GetDataLength();
    g_bAbort = 0;
    bool ok = true;
    int64_t done = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (ok && total != 0) {
        const int got = buffer.ReadBlock();
        if (got <= 0) break;
        ok = stream.WriteSamples(reinterpret_cast<const int16_t*>(buffer.GetBlockStart()),
                                 got - got % 2);
        done += got;
        if (sinceReport.elapsed() >= kProgressIntervalMs) {
            sinceReport.restart();
            ShellSetStatusProgress(done * 1000 / total);
        }
        if (g_bAbort) break;
        PumpMessages();
    }
    const bool stopped = g_bAbort != 0;
    if (!stream.CloseStream()) ok = false;
    buffer.Close();
    if (!ok) return -1;
    return stopped ? kConvertStopped : 0;
}
