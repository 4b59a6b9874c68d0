// dialogs/batch/BatchRunConvert.cpp — the format conversions of a batch: MP3 or AIFF to wave,
// wave to AIFF or MP3, and the sample-rate/resolution change; one result per file beside it or
// in the destination folder.
#include "BatchCauseCatcher.h"
#include "BatchShownName.h"
#include "BatchOperations.h"
#include "BatchRun.h"
#include "BatchTempFiles.h"

#include "engine/RunGlobals.h"
#include "engine/SettingKeys.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/Mp3EncoderProgram.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kConvertBufferLength = 4096;
constexpr int kOggVorbisEncoderType = 2;

// The encoder library serves only the lame type, and only when "MP3UseDll" asks for it.
bool ConvertUsesEncoderLibrary()
{
    return EncoderTypeSetting() == kDefaultEncoderType && settings::kMp3UseDll.Read();
}

QString ConvertExtensionOf(int type)
{
    switch (type) {
        case FilterType::kConvertWaveToMp3:
            // oggenc writes Ogg Vorbis, which is never named ".mp3".
            return !ConvertUsesEncoderLibrary() && EncoderTypeSetting() == kOggVorbisEncoderType
                       ? QStringLiteral("ogg")
                       : QStringLiteral("mp3");
        case FilterType::kConvertWaveToAiff:
            return QStringLiteral("aif");
        default:
            return QStringLiteral("wav");
    }
}

}  // namespace

// The source is checked to be a wave first, so that an unreadable file is named as such rather
// than as whatever the encoder program makes of it. The result is written beside its name and
// renamed into place when complete: a failure or a stop leaves the file that had the name.
int CBatchRun::EncodeWithChosenEncoder(const QString& path, const QString& output)
{
    {
        CWaveBuffer check(kConvertBufferLength, kConvertBufferLength);
        if (const int opened = check.OpenForRead(path, true); opened != kWaveOk) {
            ShowMessage(ReadFailureText(opened, path), Msg::Ok | Msg::IconError);
            return -1;
        }
    }
    WorkFile work;
    if (!work.Create(output)) return -1;
    QString written = work.Path();
    const CBatchShownName shown(written, output);  // messages name the output
    int result = -1;
    if (ConvertUsesEncoderLibrary()) {
        CWaveBuffer buffer(kConvertBufferLength, kConvertBufferLength);
        result = codecs::EncodeMp3WithDll(buffer, path, written, m_job.mp3BitRate, false,
                                          m_job.mp3Vbr, m_job.mp3VbrQuality, output);
        buffer.Close();
    } else {
        const EncoderCommand command =
            BuildEncoderCommandLine(path, written, m_job.mp3BitRate, 0, m_job.mp3Vbr);
        written = command.destination;  // oggenc's name ends in ".ogg"
        result = RunMp3EncoderProgram(command);
        if (result == kEncoderProgramStopped) result = kConvertStopped;
        if (result == 0 && QFileInfo(written).size() <= 0) result = -1;
    }
    // oggenc's name ends in ".ogg", as the work file's does when the output's does.
    if (result == 0 && (written != work.Path() || !BatchPlaceOver(work))) {
        ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconWarning);
        result = -1;
    }
    if (result != 0 && written != work.Path()) QFile::remove(written);
    return result;
}

int CBatchRun::ConvertOne(int type, const QString& path, QString& output, int index)
{
    CWaveBuffer buffer(kConvertBufferLength, kConvertBufferLength);
    int result = -1;
    switch (type) {
        case FilterType::kConvertMp3ToWave:
            result = codecs::ConvertMp3ToWave(buffer, path, output, index);
            break;
        case FilterType::kConvertAiffToWave:
            result = codecs::ConvertAiffToWave(buffer, path, output, index);
            break;
        case FilterType::kConvertWaveToAiff:
            if (const int opened = buffer.OpenForRead(path, true); opened != kWaveOk)
                ShowMessage(ReadFailureText(opened, path), Msg::Ok | Msg::IconError);
            else
                result = codecs::ConvertToAiff(buffer, output, 0);
            break;
        case FilterType::kConvertWaveToMp3:
            result = EncodeWithChosenEncoder(path, output);
            break;
        default:
            break;
    }
    buffer.Close();
    return result;
}

BatchResult CBatchRun::ConvertFiles(int type)
{
    g_bAbort = 0;
    const QStringList files = m_job.settings.files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        QString output = BuildBatchOutputName(path, ConvertExtensionOf(type), m_job.destination);
        if (output.isEmpty() || !ConfirmReplace(output)) continue;
        ShowFile(int(i), path);
        int result = -1;
        QString cause;
        CBatchCauseCatcher::Run(
            [&] {
                result = ConvertOne(type, path, output, int(i));
                return result == 0 || result == kConvertStopped;
            },
            cause);
        PumpMessages();
        if (StopRequested() || result == kConvertStopped) return BatchResult::kStopped;
        if (result != 0) return FailOn(path, cause, int(i));
        m_outputs << output;
    }
    return BatchResult::kDone;
}

BatchResult CBatchRun::ResampleFiles()
{
    const auto formats = BatchOutputFormats();
    const int rowIndex = m_job.formatRow >= 0 && m_job.formatRow < int(formats.size())
                             ? m_job.formatRow
                             : kBatchDefaultFormatEntry;
    const BatchOutputFormat& row = formats[size_t(rowIndex)];
    constexpr int kResampleQuality = 2;  // the converter's best
    g_bAbort = 0;
    const QStringList files = m_job.settings.files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        const QString output = BuildBatchOutputName(path, QStringLiteral("wav"), m_job.destination);
        if (output.isEmpty() || !ConfirmReplace(output)) continue;
        CWaveBuffer source(kConvertBufferLength, kConvertBufferLength);
        if (const int opened = source.OpenForRead(path, true); opened != kWaveOk)
            return FailOn(path, ReadFailureText(opened, path), int(i));
        const bool alreadyThere =
            source.GetSampleRate() == row.rate && source.GetBitsPerSample() == row.bits;
        source.Close();
        WorkFile temp;
        if (!temp.Create(output)) continue;
        const CBatchShownName shown(temp.Path(), output);  // messages name the output
        const int result = CWaveUtils().ConvertSampleRate(path, temp.Path(), row.rate, row.bits,
                                                          kResampleQuality, row.dither, output);
        const bool placed = result == CWaveUtils::kConvertDone && BatchPlaceWaveOver(temp);
        if (!placed) BatchRemoveWave(temp);
        PumpMessages();
        if (g_bAbort || result == CWaveUtils::kConvertStopped) return BatchResult::kStopped;
        if (placed) {
            m_outputs << output;
        } else if (!alreadyThere) {
            if (result == CWaveUtils::kConvertDone)
                ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconWarning);
            return BatchResult::kFailed;
        }
    }
    return BatchResult::kDone;
}
