// dialogs/batch/BatchRunConvert.cpp — the format conversions of a batch: MP3 or AIFF to wave,
// wave to AIFF or MP3, and the sample-rate/resolution change; one result per file beside it or
// in the destination folder.
#include "BatchOperations.h"
#include "BatchRun.h"
#include "BatchTempFiles.h"

#include "engine/RunGlobals.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"

namespace {

constexpr int kConvertBufferLength = 4096;

QString ConvertExtensionOf(int type)
{
    switch (type) {
        case kBatchWaveToMp3:
            return QStringLiteral("mp3");
        case kBatchWaveToAiff:
            return QStringLiteral("aif");
        default:
            return QStringLiteral("wav");
    }
}

}  // namespace

BatchResult CBatchRun::ConvertFiles(int type)
{
    g_bAbort = 0;
    const QStringList files = m_job.settings.files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        QString output = BuildBatchOutputName(path, ConvertExtensionOf(type), m_job.destination);
        if (output.isEmpty() || !ConfirmReplace(output)) continue;
        CWaveBuffer buffer(kConvertBufferLength, kConvertBufferLength);
        int result = -1;
        switch (type) {
            case kBatchMp3ToWave:
                result = buffer.ConvertMp3ToWave(path, output, int(i));
                break;
            case kBatchAiffToWave:
                result = buffer.ConvertAiffToWave(path, output, int(i));
                break;
            case kBatchWaveToAiff:
                if (buffer.OpenForRead(path, true) == kWaveOk)
                    result = buffer.ConvertToAiff(output, 0);
                break;
            case kBatchWaveToMp3:
                result = buffer.EncodeMp3WithDll(path, output, m_job.mp3BitRate, false,
                                                 m_job.mp3Vbr, m_job.mp3VbrQuality);
                break;
            default:
                break;
        }
        buffer.Close();
        PumpMessages();
        if (g_bAbort) return BatchResult::kStopped;
        if (result != 0) {
            ShowMessageId(kIdCannotWrite, Msg::Ok | Msg::IconWarning);
            return BatchResult::kFailed;
        }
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
    for (const QString& path : m_job.settings.files) {
        const QString output = BuildBatchOutputName(path, QStringLiteral("wav"), m_job.destination);
        if (output.isEmpty() || !ConfirmReplace(output)) continue;
        CWaveBuffer source(kConvertBufferLength, kConvertBufferLength);
        if (source.OpenForRead(path, true) != kWaveOk) continue;  // unreadable: skipped
        const bool alreadyThere =
            source.GetSampleRate() == row.rate && source.GetBitsPerSample() == row.bits;
        source.Close();
        const QString temp = BatchTempBeside(output, QStringLiteral("rate"));
        if (temp.isEmpty()) continue;
        const int result = CWaveUtils().ConvertSampleRate(path, temp, row.rate, row.bits,
                                                          kResampleQuality, row.dither, output);
        const bool placed = result == CWaveUtils::kConvertDone && BatchRenameWaveOver(temp, output);
        if (!placed) BatchRemoveWave(temp);
        PumpMessages();
        if (g_bAbort || result == CWaveUtils::kConvertStopped) return BatchResult::kStopped;
        if (placed) {
            m_outputs << output;
        } else if (!alreadyThere) {
            if (result == CWaveUtils::kConvertDone) ShowMessageId(kIdCannotWrite, Msg::Ok | Msg::IconWarning);
            return BatchResult::kFailed;
        }
    }
    return BatchResult::kDone;
}
