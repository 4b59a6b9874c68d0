// engine/codecs/AudioExtraction.cpp — the sound track into a wave file, and the buffer's
// wrapper that runs it with the status-bar progress and the run flag.
#include "AudioExtraction.h"

#include "MediaAudioReader.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "platform/messages/MessageBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr qint64 kPumpIntervalMs = 250;

// The output name: an existing file is replaced only when asked, else a free numbered name.
bool ChooseOutputName(QString& name, bool overwrite)
{
    const QFileInfo info(name);
    if (!info.exists()) return true;
    if (overwrite && info.isWritable() && QFile::remove(name)) return true;
    const QString unique = MakeUniqueFileName(name, 1);
    if (unique.isEmpty()) return false;
    name = unique;
    return true;
}

// Opens the output, in the temp folder when its own folder refuses it.
bool OpenOutput(CWaveBuffer& target, QString& name, WAVEFORMATEX format)
{
    int result = target.OpenForWrite(name, format, kWriteCreate | kWriteUnbuffered);
    if (result == kWaveErrCannotWrite) {
        target.Close();
        QString moved = QFileInfo(name).fileName();
        MoveIntoTempFolder(moved);
        if (!ChooseOutputName(moved, false)) return false;
        name = moved;
        result = target.OpenForWrite(name, format, kWriteCreate | kWriteUnbuffered);
    }
    if (result != kWaveOk) {
        target.Close();
        return false;
    }
    return true;
}

}  // namespace

int CAudioExtraction::ExtractToWave(const QString& mediaPath, QString& outputName,
                                    CWaveBuffer& target, int64_t start, int64_t stop,
                                    bool overwrite)
{
    g_bAbort = 0;
    MediaAudioReader reader;
    if (!reader.Open(mediaPath)) {
        std::fprintf(stdout, "No audio to extract from %s: %s\n", qPrintable(mediaPath),
                     qPrintable(reader.ErrorText()));
        return kFailed;
    }
    if (!reader.SetSpan(start, stop)) {
        ShowMessage(
            QStringLiteral("Failed in SetPositions!  hr=0x%1\r\n").arg(uint32_t(kFailed), 0, 16),
            Msg::Ok);
        return kFailed;
    }
    if (!ChooseOutputName(outputName, overwrite) ||
        !OpenOutput(target, outputName, reader.Format())) {
        ShowMessage(QStringLiteral("Couldn't open the output file.\r\n"), Msg::Ok);
        return kFailed;
    }

    QElapsedTimer sincePump;  // invalid: the first block pumps at once
    std::vector<uint8_t> pcm;
    bool failed = false;
    for (;;) {
        if (g_bAbort) break;
        pcm.clear();
        int64_t time = 0;
        const MediaAudioReader::Step step = reader.Next(pcm, time);
        if (step == MediaAudioReader::Step::End) break;
        if (step == MediaAudioReader::Step::Error ||
            target.WriteRaw(pcm.data(), int(pcm.size())) != int(pcm.size())) {
            failed = true;
            break;
        }
        if (!sincePump.isValid() || sincePump.elapsed() >= kPumpIntervalMs) {
            sincePump.start();
            ShellSetStatusProgress(time);
            PumpMessages();
        }
    }
    if (target.CloseChunks(riff::kDirty) != kWaveOk) failed = true;
    target.Close();
    if (failed) {
        std::fprintf(stdout, "Extraction from %s failed: %s\n", qPrintable(mediaPath),
                     qPrintable(reader.ErrorText()));
        QFile::remove(outputName);
        return kFailed;
    }
    return 0;
}

int CWaveBuffer::ExtractVideoAudio(const QString& videoPath, QString& destination, int64_t start,
                                   int64_t stop)
{
    ShellBeginStatusProgress(start, stop);
    g_bRunActive = 1;
    const int result =
        CAudioExtraction().ExtractToWave(videoPath, destination, *this, start, stop, false);
    g_bRunActive = 0;
    ShellEndStatusProgress();
    return result;
}
