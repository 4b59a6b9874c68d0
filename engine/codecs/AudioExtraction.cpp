// engine/codecs/AudioExtraction.cpp — the sound track into a wave file, and the buffer's
// wrapper that runs it with the status-bar progress and the run flag.
#include "AudioExtraction.h"

#include "FfmpegLibraries.h"
#include "MediaAudioReader.h"
#include "WaveBufferCodecs.h"
#include "engine/PumpPace.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveTargetFile.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/WriteFailure.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// An existing output is replaced only when asked and writable, else the sound goes to a free
// numbered name; a folder that takes no new file sends it to the temp folder. The file's write
// buffer gathers the decoded frames (a few kilobytes each) into larger writes.
bool OpenOutput(WaveTargetFile& file, CWaveBuffer& target, QString& name, WAVEFORMATEX format,
                bool overwrite)
{
    const bool replace = overwrite && QFileInfo::exists(name) && IsWritableFile(name);
    const auto existing =
        replace ? WaveTargetFile::Existing::Replace : WaveTargetFile::Existing::KeepIt;
    if (file.Open(target, name, format, existing, true) == kWaveOk) return true;
    target.Close();
    return false;
}

}  // namespace

int CAudioExtraction::ExtractToWave(const QString& mediaPath, QString& outputName,
                                    CWaveBuffer& target, int64_t start, int64_t stop,
                                    bool overwrite)
{
    g_bAbort = 0;
    MediaAudioReader reader;
    if (!reader.Open(mediaPath)) {
        if (const QString& missing = ff::LoadError(); !missing.isEmpty())
            ShowMessage(missing, Msg::Ok | Msg::IconError);
        std::fprintf(stdout, "No audio to extract from %s: %s\n", qPrintable(mediaPath),
                     qPrintable(reader.ErrorText()));
        return kFailed;
    }
    if (!reader.SetSpan(start, stop)) {
        ShowMessage(LoadStringId(kStringSetPositionsFailed).arg(uint32_t(kFailed), 0, 16), Msg::Ok);
        return kFailed;
    }
    WaveTargetFile output;
    if (!OpenOutput(output, target, outputName, reader.Format(), overwrite)) {
        ShowMessage(LoadStringId(kStringCannotOpenOutputFile), Msg::Ok);
        return kFailed;
    }

    CPumpPace pace;  // the first block reports at once
    std::vector<uint8_t> pcm;
    bool failed = false;
    int writeError = 0;  // errno of a write that failed
    for (;;) {
        if (g_bAbort) break;
        pcm.clear();
        int64_t time = 0;
        const MediaAudioReader::Step step = reader.Next(pcm, time);
        if (step == MediaAudioReader::Step::End) break;
        failed = step == MediaAudioReader::Step::Error;
        if (!failed && target.WriteRaw(pcm.data(), int(pcm.size())) != int(pcm.size())) {
            failed = true;
            writeError = WriteFailureCause(output.WorkPath());  // asked before the file goes
            if (writeError == 0) writeError = EIO;
        }
        if (failed) break;
        if (pace.Due()) {
            ShellSetStatusProgress(time);
            PumpMessages();
        }
    }
    if (!output.Finish(target, !failed)) {
        const QString cause = writeError != 0 ? QString::fromLocal8Bit(std::strerror(writeError))
                                              : reader.ErrorText();
        std::fprintf(stdout, "Extraction from %s failed: %s\n", qPrintable(mediaPath),
                     qPrintable(cause));
        if (writeError != 0) CWaveUtils().ReportWriteFailure(outputName, writeError);
        return kFailed;
    }
    return 0;
}

int codecs::ExtractVideoAudio(CWaveBuffer& buffer, const QString& videoPath, QString& destination,
                              int64_t start, int64_t stop)
{
    ShellBeginStatusProgress(start, stop);
    g_bRunActive = 1;
    const int result =
        CAudioExtraction().ExtractToWave(videoPath, destination, buffer, start, stop, false);
    g_bRunActive = 0;
    ShellEndStatusProgress();
    return result;
}
