// dialogs/batch/BatchRun.cpp — the batch run: filters and chains file by file, concatenation,
// auto leveling.
#include "BatchRun.h"
#include "BatchTempFiles.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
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

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBatchBufferLength = 4096;

// The program's run switches, restored when a batch file's run ends.
struct BatchRunSwitches {
    int mode = g_nChannelMode;
    bool selective = g_bSelectiveFiltering;
    ~BatchRunSwitches()
    {
        g_nChannelMode = mode;
        g_bSelectiveFiltering = selective;
    }
};

void BatchWarn(int id, const QString& fill = QString())
{
    ShowMessageId(id, Msg::Ok | Msg::IconWarning, fill);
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
    start = 0;
    end = 0;
    switch (s.rangeMode) {
        case 1:
            start = dataLength - bytesAt(s.lastSeconds);
            break;
        case 2:
            end = bytesAt(s.firstSeconds);
            break;
        case 3:
            start = bytesAt(s.fromSeconds);
            end = bytesAt(s.toSeconds);
            break;
        default:
            break;
    }
}

// The preset text selects the first preset whose name begins with it, ignoring case, as the
// operation's window would; an empty text keeps the operation's settings.
bool CBatchRun::SelectPreset()
{
    const QString text = m_job.settings.preset;
    if (text.isEmpty()) return true;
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
        BatchWarn(kIdBatchError);
        return BatchResult::kFailed;
    }
    g_bAbort = 0;
    const QStringList files = m_job.settings.files;
    for (const QString& path : files) {
        const BatchResult result = RunOneFile(path);
        if (result == BatchResult::kFailed) return result;
        PumpMessages();
        if (g_bAbort) return BatchResult::kStopped;
    }
    return BatchResult::kDone;
}

BatchResult CBatchRun::RunOneFile(const QString& path)
{
    CWaveBuffer source(kBatchBufferLength, kBatchBufferLength);
    if (source.OpenForRead(path, true) != kWaveOk) return BatchResult::kDone;  // skipped
    const int channels = source.GetChannels();
    uint32_t start = 0, end = 0;
    RangeBytes(m_job.settings, source.GetSampleRate(), source.GetBlockAlign(),
               source.GetDataLength(), start, end);
    source.Close();
    const QString target = BuildBatchOutputName(path, QString(), m_job.destination);
    if (target.isEmpty() || !ConfirmReplace(target)) return BatchResult::kDone;
    // Written beside the target and renamed over it once done: a failed or stopped file leaves
    // whatever was there, the source above all.
    const QString written = BatchTempBeside(target, QStringLiteral("batch"));
    if (written.isEmpty()) return BatchResult::kDone;

    const BatchRunSwitches saved;
    g_bSelectiveFiltering = false;
    g_nChannelMode = m_job.chain ? m_job.chain->RunChannelMode(channels) : (channels == 2 ? 3 : 0);
    g_nSelStart = start;
    g_nSelEnd = end;
    FilterRunRequest request;
    request.source = &source;
    request.destination = written;
    request.filterType = m_job.chain ? kFilterTypeMultiFilter : m_job.filter->GetType();
    request.filter = m_job.filter;
    request.chain = m_job.chain;
    if (m_job.filter) m_job.filter->SetRunning(true);
    const int result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
    if (m_job.filter) m_job.filter->SetRunning(false);
    source.Close();  // every reader of the source is closed before it may be replaced
    if (result != kRunOk || g_bAbort) {
        QFile::remove(written);
        return result != kRunOk ? BatchResult::kFailed : BatchResult::kStopped;
    }
    if (!QFileInfo::exists(written)) return BatchResult::kDone;  // the run produced nothing
    if (!BatchRenameOver(written, target)) {
        QFile::remove(written);
        BatchWarn(kIdCannotWrite);
        return BatchResult::kFailed;
    }
    m_outputs << target;
    return BatchResult::kDone;
}

// An existing result other than the source is replaced only with Overwrite or the user's Yes.
bool CBatchRun::ConfirmReplace(const QString& target) const
{
    if (m_job.destination.overwrite || !QFileInfo::exists(target)) return true;
    const QString text =
        QStringLiteral("The destination file alreadys exists, do you want to overwrite ") + target;
    return ShowMessage(text, Msg::YesNo | Msg::IconQuestion, QStringLiteral("File exists")) ==
           Msg::IdYes;
}
