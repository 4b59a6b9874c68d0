// dialogs/batch/BatchRunPasses.cpp — the whole-list operations: concatenation and auto leveling.
#include "BatchRun.h"
#include "BatchShownName.h"
#include "BatchTempFiles.h"

#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RiffFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kPassBufferLength = 4096;
constexpr int kPassPieceBytes = 65536;
constexpr double kPassFullScale = 8388607.0;  // the positive full-scale program sample

bool PassSameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.wBitsPerSample == b.wBitsPerSample && a.wFormatTag == b.wFormatTag;
}

// Appends the whole data of a source to the output; false when a read or a write fails.
bool PassAppend(CWaveBuffer& in, CWaveBuffer& out)
{
    std::vector<char> piece(kPassPieceBytes);
    uint32_t left = in.GetDataLength() - in.GetDataLength() % uint32_t(in.GetBlockAlign());
    if (in.Seek(0, 0) < 0) return false;
    while (left > 0) {
        const int want = int(std::min<uint32_t>(left, kPassPieceBytes));
        if (in.ReadRaw(piece.data(), want) != want || out.WriteRaw(piece.data(), want) != want)
            return false;
        left -= uint32_t(want);
    }
    return true;
}

struct PassLevel {
    double peak = 0.0, rms = 0.0;
};

// Peak and RMS over a file's samples (stereo: the mean of both channels' squares).
bool PassMeasure(const QString& path, PassLevel& level)
{
    CWaveBuffer in(kPassBufferLength, kPassBufferLength);
    if (in.OpenForRead(path, true) != kWaveOk) return false;
    std::vector<int32_t> samples(static_cast<size_t>(kPassBufferLength), 0);
    double sum = 0.0;
    int64_t count = 0;
    for (;;) {
        // The reader answers in bytes of the file; the samples converted follow from them.
        const int bytes = in.ReadSamplesTo(samples.data(), kPassBufferLength);
        if (bytes <= 0) break;
        const int n = std::min(bytes / std::max(in.GetBytesPerSample(), 1), kPassBufferLength);
        for (int i = 0; i < n; ++i) {
            const double v = samples[size_t(i)];
            level.peak = std::max(level.peak, std::fabs(v));
            sum += v * v;
        }
        count += n;
        PumpMessages();
    }
    in.Close();
    level.peak = std::min(level.peak, kPassFullScale);
    level.rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    if (!(level.rms > 0.0)) level.rms = level.peak;
    return true;
}

}  // namespace

BatchResult CBatchRun::ConcatenateFiles()
{
    const QStringList files = m_job.settings.files;
    if (files.size() < 2) return BatchResult::kDone;
    std::vector<std::unique_ptr<CWaveBuffer>> inputs;
    for (const QString& path : files) {
        auto in = std::make_unique<CWaveBuffer>(kPassBufferLength, kPassBufferLength);
        if (in->OpenForRead(path, true) != kWaveOk) {
            ShowMessageId(kStringCannotReadWave, Msg::Ok | Msg::IconWarning, path);
            return BatchResult::kFailed;
        }
        if (!inputs.empty() && !PassSameFormat(in->GetWaveFormat(), inputs[0]->GetWaveFormat())) {
            ShowMessageId(kStringBatchUnlikeFormat, Msg::Ok | Msg::IconWarning, path);
            return BatchResult::kFailed;
        }
        inputs.push_back(std::move(in));
    }
    const QString output = BuildBatchOutputName(files[0], QStringLiteral("wav"), m_job.destination);
    // The joined file is written beside its name and renamed into place once every copy is
    // done, so that it may replace one of its own inputs.
    if (output.isEmpty() || !ConfirmReplace(output)) return BatchResult::kDone;
    WorkFile temp;
    const bool created = temp.Create(output);
    const CBatchShownName shown(temp.Path(), output);  // messages name the output
    g_bAbort = 0;
    ShellBeginProgress(0, int64_t(files.size()) * 100);
    CWaveBuffer out(kPassBufferLength, kPassBufferLength);
    WAVEFORMATEX format = inputs[0]->GetWaveFormat();
    bool ok = created &&
              out.OpenForWrite(temp.Path(), format, kWriteCreate | kWriteUnbuffered) == kWaveOk;
    bool stopped = false;
    for (size_t i = 0; ok && i < inputs.size(); ++i) {
        ok = PassAppend(*inputs[i], out);
        ShellSetProgressDlgPos(int64_t(i) * 100);
        PumpMessages();
        if (g_bAbort) {
            stopped = true;
            break;
        }
    }
    ok = ok && !stopped && out.CloseChunks(riff::kDirty) == kWaveOk;
    out.Close();
    for (auto& in : inputs) in->Close();  // readers closed before the output may replace one
    ShellEndProgress();
    if (!ok || !BatchPlaceOver(temp)) {
        if (!stopped) ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconWarning);
        return stopped ? BatchResult::kStopped : BatchResult::kFailed;
    }
    m_outputs << output;
    ShowMessageId(kStringBatchConcatenated, Msg::Ok, output);
    return BatchResult::kDone;
}

BatchResult CBatchRun::AutoLevelFiles()
{
    const QStringList files = m_job.settings.files;
    if (files.isEmpty()) return BatchResult::kDone;
    std::vector<PassLevel> levels(size_t(files.size()));
    size_t loudest = 0, peakiest = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        PassLevel& level = levels[size_t(i)];
        if (!PassMeasure(files[i], level)) continue;  // unreadable: left as it is
        const PassLevel& top = levels[loudest];
        if (level.peak > top.peak) loudest = size_t(i);
        const PassLevel& crest = levels[peakiest];
        const auto crestOf = [](const PassLevel& l) { return l.rms > 0 ? l.peak / l.rms : 0.0; };
        if (crestOf(level) > crestOf(crest)) peakiest = size_t(i);
    }
    const PassLevel& top = levels[loudest];
    if (!(top.peak > 0.0)) return BatchResult::kDone;  // every file silent: nothing to level
    double target = kPassFullScale / top.peak * top.rms;
    const PassLevel& crest = levels[peakiest];
    const double guard = crest.peak / crest.rms * target;
    if (guard > kPassFullScale) target *= kPassFullScale / guard;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const PassLevel& level = levels[size_t(i)];
        // A silent file keeps gain 1 (there is no loudness to bring up).
        const double gain = level.peak > 0.0 ? target / level.rms : 1.0;
        CWaveBuffer in(kPassBufferLength, kPassBufferLength);
        if (in.OpenForRead(files[i], true) != kWaveOk) continue;
        const QString output =
            BuildBatchOutputName(files[i], QStringLiteral("wav"), m_job.destination);
        const bool inPlace =
            QFileInfo(output).absoluteFilePath() == QFileInfo(files[i]).absoluteFilePath();
        if (output.isEmpty() || !ConfirmReplace(output)) continue;
        if (!inPlace) QFile::remove(output);
        // In place the fade works on a copy beside the file and renames it over at the end.
        const bool done = CWaveUtils().ApplyFade(in, inPlace ? QString() : output, 0,
                                                 in.GetDataLength(), gain, gain, 1);
        in.Close();
        if (!done) {
            ShowMessageId(kStringCannotWriteWave, Msg::Ok | Msg::IconWarning);
            return BatchResult::kFailed;
        }
        m_outputs << output;
        PumpMessages();
    }
    return BatchResult::kDone;
}

BatchResult CBatchRun::NormaliseFiles()
{
    // The full scale a normalised peak reaches: 32767 in a 16-bit file, as the editor's command.
    constexpr double kNormaliseFullScale = 8388352.0;
    g_bAbort = 0;
    for (const QString& path : m_job.settings.files) {
        PassLevel level;
        const bool measured = PassMeasure(path, level);  // unreadable: skipped
        if (g_bAbort) return BatchResult::kStopped;
        CWaveBuffer file(kPassBufferLength, kPassBufferLength);
        if (measured && level.peak > 0.0 && file.OpenForRead(path, true) == kWaveOk) {
            uint32_t start = 0, end = 0;
            RangeBytes(m_job.settings, file.GetSampleRate(), file.GetBlockAlign(),
                       file.GetDataLength(), start, end);
            const double gain = kNormaliseFullScale / level.peak;
            // In place the fade scales a work copy renamed over the file at the end; it tells
            // the user of a failure itself.
            const bool done = CWaveUtils().ApplyFade(file, QString(), start, end, gain, gain, 1);
            file.Close();
            if (!done) return BatchResult::kFailed;
            m_outputs << path;
        }
        PumpMessages();
        if (g_bAbort) return BatchResult::kStopped;
    }
    return BatchResult::kDone;
}
