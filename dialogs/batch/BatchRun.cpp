// dialogs/batch/BatchRun.cpp — the batch run: filters and chains file by file, concatenation,
// auto leveling.
#include "BatchRun.h"
#include "BatchCauseCatcher.h"
#include "BatchShownName.h"
#include "BatchOperations.h"
#include "BatchTempFiles.h"

#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "filters/chain/FilterChain.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/MemoryPresetList.h"
#include "filters/framework/OvFilter.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kBatchBufferLength = 4096;

void BatchWarn(int id, const QString& fill = QString())
{
    ShowMessageId(id, Msg::Ok | Msg::IconWarning, fill);
}

// No work file could be made beside a result: the result's own name and the system's reason.
void TellCannotCreate(const QString& target, int error)
{
    ShowMessage(LoadStringId(kStringBatchTargetNotWritten)
                    .arg(target, QString::fromLocal8Bit(std::strerror(error))),
                Msg::Ok | Msg::IconWarning);
}

// A filter's result is a wave: a source of another format gives "<name>.wav" (never a wave under
// its name, never replacing it), a wave keeps its own name and extension.
QString BatchFilterOutputName(const QString& path, const BatchDestination& destination)
{
    const bool wave =
        QFileInfo(path).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
    return BuildBatchOutputName(path, wave ? QString() : QStringLiteral("wav"), destination);
}

}  // namespace

void CBatchRun::RangeBytes(const BatchSettings& s, int rate, int blockAlign, uint32_t dataLength,
                           uint32_t& start, uint32_t& end)
{
    const auto bytesAt = [&](double seconds) {
        const int64_t ms = int64_t(std::clamp(seconds, 0.0, 32000.0) * 1000.0);
        const int64_t frames = ms * rate / 1000;
        return uint32_t(std::min<int64_t>(frames * blockAlign, dataLength));
    };
    const auto endAt = [&](double seconds) {
        const uint32_t end = bytesAt(seconds);
        return end == 0 ? dataLength : end;
    };
    start = 0;
    end = dataLength;
    switch (s.rangeMode) {
        case 1:
            start = dataLength - bytesAt(s.lastSeconds);
            break;
        case 2:
            end = endAt(s.firstSeconds);
            break;
        case 3:
            start = bytesAt(s.fromSeconds);
            end = endAt(s.toSeconds);
            break;
        default:
            break;
    }
}

// The preset text selects the first preset whose name begins with it, ignoring case, as the
// operation's window would; an empty text keeps the operation's settings. EZ Forensics chooses
// its preset in its own window (the box only says so): its filter is run as it stands.
bool CBatchRun::SelectPreset()
{
    const QString text = m_job.settings.preset;
    if (text.isEmpty()) return true;
    if (!m_job.chain && m_job.filter->GetType() == FilterType::kEzForensics) return true;
    MemoryPresetList presets;
    if (m_job.chain)
        m_job.chain->Store().FillPresetCombo(presets);
    else
        m_job.filter->FillPresetCombo(presets);
    for (const QString& name : presets.Names()) {
        if (!name.startsWith(text, Qt::CaseInsensitive)) continue;
        return m_job.chain ? m_job.chain->LoadChain(name) == 0
                           : m_job.filter->LoadPreset(name) == 0;
    }
    return false;
}

BatchResult CBatchRun::RunFilterFiles()
{
    if ((!m_job.filter && !m_job.chain) || !SelectPreset()) {
        BatchWarn(kStringBatchError);
        return BatchResult::kFailed;
    }
    if (m_job.showPreset) m_job.showPreset();
    g_bAbort = 0;
    const QStringList files = m_job.settings.files;
    for (qsizetype i = 0; i < files.size(); ++i) {
        ShowFile(int(i), files[i]);
        QString cause;
        if (!CBatchCauseCatcher::Run([&] { return RunOneFile(files[i]) != BatchResult::kFailed; },
                                     cause))
            return FailOn(files[i], cause, int(i));
        PumpMessages();
        if (StopRequested()) return BatchResult::kStopped;
    }
    return BatchResult::kDone;
}

bool CBatchRun::StopRequested() const
{
    return g_bAbort || (m_job.stopRequested && m_job.stopRequested());
}

void CBatchRun::ShowFile(int index, const QString& path) const
{
    if (m_job.showFile) m_job.showFile(index, int(m_job.settings.files.size()), path);
}

QString CBatchRun::ReadFailureText(int code, const QString& path)
{
    return FormatString1(LoadStringId(CWaveUtils::ErrorStringId(unsigned(code))), path);
}

BatchResult CBatchRun::FailOn(const QString& path, const QString& cause, int filesDone)
{
    m_failedFile = path;
    m_failureCause = cause.isEmpty() ? LoadStringId(kStringBatchFileFailed) : cause;
    const QString text = LoadStringId(kStringBatchStoppedReport)
                             .arg(LoadStringId(kStringBatchError).trimmed(), path, m_failureCause)
                             .arg(filesDone)
                             .arg(m_job.settings.files.size());
    ShowMessage(text, Msg::Ok | Msg::IconWarning);
    return BatchResult::kFailed;
}

BatchResult CBatchRun::RunOneFile(const QString& path)
{
    CWaveBuffer source(kBatchBufferLength, kBatchBufferLength);
    if (const int opened = source.OpenForRead(path, true); opened != kWaveOk) {
        ShowMessage(ReadFailureText(opened, path), Msg::Ok | Msg::IconError);  // the cause
        return BatchResult::kFailed;
    }
    uint32_t start = 0, end = 0;
    RangeBytes(m_job.settings, source.GetSampleRate(), source.GetBlockAlign(),
               source.GetDataLength(), start, end);
    source.Close();
    const QString target = BatchFilterOutputName(path, m_job.destination);
    if (target.isEmpty() || !ConfirmReplace(target)) return BatchResult::kDone;
    // Written beside the target and renamed over it once done: a failed or stopped file leaves
    // whatever was there, the source above all.
    WorkFile written;
    if (!written.Create(target)) {
        TellCannotCreate(target, written.Error());
        return BatchResult::kFailed;
    }
    const CBatchShownName shown(written.Path(), target);  // messages name the target

    FilterRunRequest request;  // the chain's channel mode, else the source's own layout
    request.source = &source;
    request.rangeStart = start;
    request.rangeEnd = end;
    request.destination = written.Path();  // written into as it is, renamed over the target here
    request.preview = true;  // no overwrite question: the batch has asked about the target
    request.filterType = m_job.chain ? FilterType::kMultiFilter : m_job.filter->GetType();
    request.filter = m_job.filter;
    request.chain = m_job.chain;
    if (m_job.filter) m_job.filter->SetRunning(true);
    const int result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
    if (m_job.filter) m_job.filter->SetRunning(false);
    source.Close();  // every reader of the source is closed before it may be replaced
    if (result != kRunOk || g_bAbort)  // the work file goes with `written`
        return result != kRunOk ? BatchResult::kFailed : BatchResult::kStopped;
    if (!BatchWaveHoldsAudio(written)) return BatchResult::kDone;  // the run wrote nothing
    if (!BatchPlaceOver(written)) {
        BatchWarn(kStringCannotWriteWave, target);
        return BatchResult::kFailed;
    }
    m_outputs << target;
    return BatchResult::kDone;
}

// An existing result other than the source is replaced only with Overwrite or the user's Yes.
bool CBatchRun::ConfirmReplace(const QString& target) const
{
    if (m_job.destination.overwrite || !QFileInfo::exists(target)) return true;
    const QString text = LoadStringId(kStringAskOverwriteDestination) + target;
    return ShowMessage(text, Msg::YesNo | Msg::IconQuestion,
                       LoadStringId(kStringFileExistsCaption)) == Msg::IdYes;
}
