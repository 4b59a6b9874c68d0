// discs/burn/RedBookConvert.cpp — decoding and converting one track to CD audio.
#include "RedBookConvert.h"

#include "BurnerServices.h"
#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFileInfo>

namespace {

enum class RedBookDecoder { None, Mp3, Wma, Aiff };

RedBookDecoder RedBookDecoderOf(const QString& path)
{
    const QString ext = FileExtensionOf(path).toLower();
    if (ext == QLatin1String("mp3")) return RedBookDecoder::Mp3;
    if (ext == QLatin1String("wma")) return RedBookDecoder::Wma;
    if (ext == QLatin1String("aif") || ext == QLatin1String("aiff")) return RedBookDecoder::Aiff;
    return RedBookDecoder::None;
}

// Decodes into the temp folder; the wave's path, or empty.
QString RedBookDecode(const QString& source, RedBookDecoder decoder, int n, QStringList& temps)
{
    const QString folder = TempFolderForFiles();
    const QString wanted = JoinPath(folder, FileTitleOf(source) + QStringLiteral(".wav"));
    QString temp = MakeUniqueFileName(wanted, 1);
    if (temp.isEmpty()) {
        temp = wanted;
        if (ShowMessageId(kStringAskOverwriteTemp, Msg::YesNo | Msg::IconQuestion, temp) !=
            Msg::IdYes)
            return {};
    }
    BurnerServices().SetProgressDlgText(
        LoadStringId(kStringConvertingToWave)
            .replace(QLatin1String("%s"), LastPathComponent(source)));
    BurnerServices().SetProgressDlgPos(n * 100);
    CWaveBuffer buffer(4096, 4096);
    QString written = temp;
    int result = -1;
    switch (decoder) {
        case RedBookDecoder::Mp3:
            result = codecs::ConvertMp3ToWave(buffer, source, written, n);
            break;
        case RedBookDecoder::Wma:
            result = codecs::ConvertWmaToWave(buffer, source, written, n);
            break;
        case RedBookDecoder::Aiff:
            result = codecs::ConvertAiffToWave(buffer, source, written, n);
            break;
        case RedBookDecoder::None:
            break;
    }
    if (QFileInfo::exists(written)) temps << written;
    if (result != 0 || g_bAbort) return {};
    return written;
}

}  // namespace

QString ConvertToRedBook(const QString& source, int trackNumber, QStringList& temps)
{
    QString path = source;
    if (const RedBookDecoder decoder = RedBookDecoderOf(source); decoder != RedBookDecoder::None) {
        path = RedBookDecode(source, decoder, trackNumber, temps);
        if (path.isEmpty()) return {};
    }
    uint32_t bytes = 0;
    int channels = 0, rate = 0, align = 0, bits = 0;
    if (wavefile::GetFileInfo(path, bytes, channels, rate, &align, &bits, true, nullptr, nullptr) !=
        0)
        return {};
    const QString progressText =
        FormatString1(LoadStringId(kStringConvertingToRedBook), FileTitleOf(path));
    if (channels != 2) {
        BurnerServices().SetProgressDlgText(progressText);
        const QString stereo = MakeTempWaveName({TempFileKind::Copy, {}});
        WAVEFORMATEX format{};
        const bool ok = !stereo.isEmpty() && CWaveUtils().ConvertChannelCount(
                                                 path, stereo, 0, 0, format, 1, trackNumber) != 0;
        if (QFileInfo::exists(stereo)) temps << stereo;
        if (!ok || g_bAbort) {
            if (!g_bAbort)
                ShowMessageId(kStringStereoConversionFailed, Msg::Ok | Msg::IconError,
                              FileTitleOf(source));
            return {};
        }
        path = stereo;
    }
    if (rate != 44100 || bits != 16) {
        BurnerServices().SetProgressDlgText(progressText);
        const QString resampled = MakeTempWaveName({TempFileKind::Copy, {}});
        const int result = resampled.isEmpty()
                               ? CWaveUtils::kConvertFailed
                               : CWaveUtils().ConvertSampleRate(path, resampled, 44100, 16, 1, 0);
        if (QFileInfo::exists(resampled)) temps << resampled;
        if (result != CWaveUtils::kConvertDone) {
            if (result == CWaveUtils::kConvertFailed)
                ShowMessageId(kStringRedBookConvertFailed, Msg::Ok | Msg::IconError);
            return {};
        }
        path = resampled;
    }
    return path;
}
