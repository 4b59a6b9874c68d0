// filters/framework/FilterBlockLoop.cpp — one filter run, step by step: source, overwrite
// question, channel checks, output, destination position, buffered write, range, progress,
// preview start, the filter (or the multi-filter's chain) block by block, finish, preview wait,
// and the clean-up that every path after the run flag was claimed goes through.
#include "FilterBlockLoop.h"

#include "FilterDialogLink.h"
#include "OvFilter.h"
#include "engine/OpenWaveRegistry.h"
#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/WriteFailure.h"
#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/riff/RiffFile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace {

// The live range never ends: the reader waits for the capture side until a stop request.
constexpr uint32_t kLiveRangeEnd = 4294967292u;
// The output buffer: block and history length in samples.
constexpr int kOutputBlockLength = 4096;
// How often the preview wait looks whether the transport has stopped.
constexpr int kPreviewPollMs = 20;

CWaveIO& Transport()
{
    return CWaveIO::Transport();
}

void Warn(int stringId)
{
    ShowMessageId(stringId, Msg::Ok | Msg::IconWarning);
}

FilterRunResult ReportCannotSeek()
{
    CWaveUtils().ReportError(kWaveErrCannotSeek);
    return kRunBusy;
}

// Analysis runs produce no output.
bool IsAnalysisType(int type)
{
    return type == FilterType::kMarkSilence || type == FilterType::kAveragedSpectrum;
}

// The source's format with the channel count of the channel mode.
WAVEFORMATEX OutputFormatFor(const WAVEFORMATEX& source, ChannelMode channelMode)
{
    WAVEFORMATEX format = source;
    const uint32_t bytesPerSample = (source.wBitsPerSample + 7u) / 8u;
    format.nChannels = WritesStereo(channelMode) ? 2 : 1;
    format.nAvgBytesPerSec = source.nSamplesPerSec * bytesPerSample * format.nChannels;
    format.nBlockAlign = uint16_t(bytesPerSample * format.nChannels);
    return format;
}

// The range end for a source of that length: an end past the data stops at the data's end.
uint32_t ResolvedRangeEnd(uint32_t end, uint32_t sourceLength)
{
    return std::min(end, sourceLength);
}

// The mode the request runs with: the chain's when there is one, else the one asked for
// (kBySource: the source's own); a mode outside the defined ones runs as kMonoToMono (as the
// transport's run options keep it).
ChannelMode RunModeOf(const FilterRunRequest& request)
{
    const int channels = request.source ? request.source->GetChannels() : 0;
    const ChannelMode mode = ResolveRunChannelMode(request.chain, request.channelMode, channels);
    const int value = int(mode);
    return value >= 1 && value <= 11 ? mode : ChannelMode::kMonoToMono;
}

// Two names of one file (a missing file compares by its absolute name).
bool SameFile(const QString& a, const QString& b)
{
    const auto canonical = [](const QString& name) {
        const QFileInfo info(name);
        const QString path = info.canonicalFilePath();
        return path.isEmpty() ? info.absoluteFilePath() : path;
    };
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

// The filter belongs to its run while it runs: its chain-owned flag is cleared and restored.
class ChainOwnedScope {
public:
    explicit ChainOwnedScope(COvFilter& filter) : m_filter(filter), m_saved(filter.IsChainOwned())
    {
        m_filter.SetChainOwned(false);
    }
    ~ChainOwnedScope() { m_filter.SetChainOwned(m_saved); }
    ChainOwnedScope(const ChainOwnedScope&) = delete;
    ChainOwnedScope& operator=(const ChainOwnedScope&) = delete;

private:
    COvFilter& m_filter;
    bool m_saved;
};

// One run: Execute goes as far as it can, CleanUp releases what it took.
class FilterRun {
public:
    FilterRun(const FilterRunRequest& request, IBlockLoopShell* shell)
        : m_request(request),
          m_pShell(shell),
          m_pSource(request.source),
          m_output(kOutputBlockLength, kOutputBlockLength),
          m_live(Transport().GetLiveMode() != 0),
          m_analysis(IsAnalysisType(request.filterType)),
          m_mode(RunModeOf(request)),
          m_start(request.rangeStart),
          m_end(request.rangeEnd)
    {
        // Preview blocks and live output go to the transport, whose playing and live state the
        // source's block reader follows (loop preview, live input).
        m_output.SetBlockOutput(&Transport());
        if (m_pSource) {
            m_pSource->SetBlockOutput(&Transport());
            m_pSource->SetRunProgress(&CRunProgress::Program());
        }
    }

    FilterRunResult Execute();
    void CleanUp();

private:
    FilterRunResult CheckRangeOrder() const;
    FilterRunResult PrepareSource();
    FilterRunResult CheckDestinationIsNotSource() const;
    bool ConfirmOverwrite() const;
    FilterRunResult CheckChannels() const;
    FilterRunResult CheckRangeStart() const;
    FilterRunResult OpenOutput();
    FilterRunResult OpenFailed(int result, const QString& destination);
    FilterRunResult CheckSourceStillOpen() const;
    FilterRunResult CommitDestination();
    void DropTemporaryOutput();
    FilterRunResult PositionDestination();
    FilterRunResult BeginWrite();
    FilterRunResult PositionSource();
    void BeginProgress();
    bool StartPreview();
    std::optional<FilterRunResult> RunChain();
    std::optional<FilterRunResult> RunFilter();
    void PrimeHistory(COvFilter& filter, int history);
    bool ProcessBlocks(COvFilter& filter, int history, int lookahead);
    FilterRunResult FailProcess();
    FilterRunResult Finish();
    int WriteFailureNow() const;
    FilterRunResult TellWriteFailed(int cause);
    bool OutputGoesToDevice() const { return !m_analysis && (m_live || !m_fileOutput); }
    void WaitForPreview();
    void EndProgress();
    // The range resolved, for the progress displays and the transport's position.
    void PublishRange() const;
    FilterRunContext RunContext() const;

    const FilterRunRequest& m_request;
    IBlockLoopShell* m_pShell;
    CWaveBuffer* m_pSource;
    CWaveBuffer m_output;
    WAVEFORMATEX m_format;
    const bool m_live;
    const bool m_analysis;
    const ChannelMode m_mode;
    uint32_t m_start;           // the range, bytes of the source's data: aligned, its end resolved
    uint32_t m_end;             // as the run goes (past the data's end until then)
    bool m_fileOutput = false;  // a destination WAV is open
    bool m_markDataSize = false;  // the destination's data size is rewritten at the finish
    bool m_progressBegun = false;
    bool m_playbackStarted = false;  // this run asked the transport for block playback
    // The destination is written into this work file beside it (for selective filtering a copy
    // of it) and renamed into place only when the run has written something, so that a failed
    // or killed run leaves the user's file as it was.
    WorkFile m_writeFile;
};

FilterRunResult FilterRun::Execute()
{
    if (const FilterRunResult result = CheckRangeOrder()) return result;
    if (const FilterRunResult result = PrepareSource()) return result;
    if (const FilterRunResult result = CheckDestinationIsNotSource()) return result;
    if (!ConfirmOverwrite()) return kRunOk;
    if (const FilterRunResult result = CheckChannels()) return result;
    if (const FilterRunResult result = CheckRangeStart()) return result;
    if (const FilterRunResult result = OpenOutput()) return result;
    if (const FilterRunResult result = PositionDestination()) return result;
    if (const FilterRunResult result = BeginWrite()) return result;
    if (const FilterRunResult result = PositionSource()) return result;
    BeginProgress();
    if (!StartPreview()) return kRunOk;
    // The change of speed writes more or less than the range: the size must follow.
    if (m_request.filterType == FilterType::kChangeSpeed && m_request.selective)
        m_markDataSize = true;
    const bool chainRun = m_request.filterType == FilterType::kMultiFilter && m_request.chain;
    if (const std::optional<FilterRunResult> ended = chainRun ? RunChain() : RunFilter())
        return *ended;
    if (const FilterRunResult result = CheckSourceStillOpen()) return result;
    if (const FilterRunResult result = Finish()) return result;
    if (const FilterRunResult result = CommitDestination()) return result;
    WaitForPreview();
    return kRunOk;
}

// An empty or reversed range is refused before anything opens.
FilterRunResult FilterRun::CheckRangeOrder() const
{
    if (m_live || m_end > m_start) return kRunOk;
    Warn(kStringEmptyRange);
    return kRunEmptyRange;
}

FilterRunResult FilterRun::PrepareSource()
{
    if (!m_pSource) {
        Warn(kStringCannotReadWave);
        return kRunSourceUnreadable;
    }
    if (m_live) {
        m_start = 0;
        m_end = kLiveRangeEnd;
        PublishRange();
        m_pSource->SetBlockRange(m_start, m_end);
        return kRunOk;
    }
    // In fast edit the document's cut list reads the edited stream; without one the file is read.
    const bool cutListReads = m_pSource->Edits().UsesCutList();
    // Read only: the run never writes into its source, which may be a read-only recording.
    if (cutListReads || m_pSource->Reopen(true) == kWaveOk) return kRunOk;
    if (!g_bAbort) Warn(kStringCannotReadWave);
    return kRunSourceUnreadable;
}

// Creating or rewriting the file being read would destroy the source mid-run.
FilterRunResult FilterRun::CheckDestinationIsNotSource() const
{
    if (m_live || m_analysis || !SameFile(m_request.destination, m_pSource->GetFileName()))
        return kRunOk;
    Warn(kStringSameSourceAndDestination);
    return kRunDestinationFailed;
}

bool FilterRun::ConfirmOverwrite() const
{
    const QString& destination = m_request.destination;
    if (m_live || m_request.preview || m_analysis || m_request.selective || destination.isEmpty() ||
        !QFileInfo::exists(destination))
        return true;
    const QString text = LoadStringId(kStringAskOverwriteDestination) + destination;
    return ShowMessage(text, Msg::YesNo | Msg::IconQuestion,
                       LoadStringId(kStringFileExistsCaption)) == Msg::IdYes;
}

FilterRunResult FilterRun::CheckChannels() const
{
    const bool mono = m_pSource->GetChannels() < 2;
    const bool monoMode = ReadsMono(m_mode);
    if (mono && !monoMode) {
        Warn(kStringNeedsStereo);
        return kRunNeedsStereo;
    }
    if (!mono && monoMode) {
        Warn(kStringNeedsMono);
        return kRunNeedsMono;
    }
    return kRunOk;
}

// A work file this process made (a batch's, which the batch itself renames over its target once
// every reader of that target is closed): written as it is, never through a work file of its own,
// which would be a second copy, sync and rename of one output.
bool IsOwnWorkFile(const QString& path)
{
    qint64 pid = 0;
    return IsWorkFileName(QFileInfo(path).fileName(), &pid) && pid == qint64(::getpid());
}

FilterRunResult FilterRun::OpenOutput()
{
    m_pSource->AlignToBlock(m_start, &m_end);
    m_format = OutputFormatFor(m_pSource->GetWaveFormat(), m_mode);
    const QString& destination = m_request.destination;
    if (destination.isEmpty() || m_analysis) {
        m_output.SetFormat(m_format);
        m_output.SetOutputMode(kOutputPlay);
        m_output.ResetWritePosition();
        m_output.ResetReadPosition();
        m_output.Close();
        return kRunOk;
    }
    // A file another buffer is reading is never replaced or written in place.
    if (IsWaveOpenElsewhere(&m_output, destination)) {
        CWaveUtils().ReportError(kWaveErrSharingViolation, destination);
        return kRunDestinationFailed;
    }
    // A file marked read-only is never written into or replaced.
    const bool exists = QFileInfo::exists(destination);
    if (exists && !IsWritableFile(destination)) {
        ShowMessageId(kStringReadOnlyFile, Msg::Ok | Msg::IconWarning, destination);
        return kRunDestinationFailed;
    }
    // Only the live log grows the destination itself; selective filtering writes its range
    // into a copy of the destination, which replaces it as a new file does.
    const bool intoCopy = m_request.selective && !m_live && exists;
    const int mode = (intoCopy || m_live) ? kWriteOverwrite : kWriteCreate;
    if (!m_live && !IsOwnWorkFile(destination) &&
        !(m_writeFile.Create(destination) && (!intoCopy || m_writeFile.CopyFrom(destination)))) {
        ShowMessage(FormatString1(LoadStringId(kStringCannotCreateOutput), destination) +
                        SystemErrorText(m_writeFile.Error()),
                    Msg::Ok | Msg::IconWarning);
        return kRunDestinationFailed;
    }
    const QString& path = m_writeFile.Path().isEmpty() ? destination : m_writeFile.Path();
    if (const int result = m_output.OpenForWrite(path, m_format, mode)) {
        DropTemporaryOutput();
        return OpenFailed(result, destination);
    }
    m_output.SetOutputMode(kOutputFile);
    m_fileOutput = true;
    return kRunOk;
}

// Only a destination of another format is "incompatible"; any other failure is told as it is.
FilterRunResult FilterRun::OpenFailed(int result, const QString& destination)
{
    if (result == kWaveErrFormat)
        Warn(m_live ? kStringLiveLogIncompatible : kStringDestinationIncompatible);
    else
        CWaveUtils().ReportError(unsigned(result), destination);
    return kRunDestinationFailed;
}

// A range shorter than one frame, or starting at or past the source's end, is refused before
// any output exists.
FilterRunResult FilterRun::CheckRangeStart() const
{
    if (m_live) return kRunOk;
    uint32_t start = m_start;
    uint32_t end = m_end;
    m_pSource->AlignToBlock(start, &end);
    if (end <= start) {  // less than one frame
        Warn(kStringEmptyRange);
        return kRunEmptyRange;
    }
    return m_pSource->GetDataLength() <= start ? ReportCannotSeek() : kRunOk;
}

// A source closed under the run (by something the run's message dispatch let through) reads
// as an early end of its data: the run has not read its range and fails.
FilterRunResult FilterRun::CheckSourceStillOpen() const
{
    const bool cutListReads = m_pSource->Edits().UsesCutList();
    if (m_live || g_bAbort || cutListReads || m_pSource->IsFileOpen() ||
        m_pSource->BlockPosition() >= m_end)
        return kRunOk;
    ShowMessageId(kStringSourceClosed, Msg::Ok | Msg::IconWarning, m_pSource->GetFileName());
    return kRunSourceUnreadable;
}

// Renames the finished file over the destination when the run wrote any audio; a run that
// wrote nothing leaves the destination as it was.
FilterRunResult FilterRun::CommitDestination()
{
    if (m_writeFile.Path().isEmpty()) return kRunOk;
    m_output.Close();
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    const int info = wavefile::GetFileInfo(m_writeFile.Path(), bytes, channels, rate, nullptr,
                                           nullptr, true, nullptr, nullptr);
    if (info != kWaveOk || bytes == 0) {
        DropTemporaryOutput();
        return kRunOk;
    }
    if (!m_writeFile.ReplaceTarget()) {
        const int cause = m_writeFile.Error();
        DropTemporaryOutput();
        return TellWriteFailed(cause);
    }
    return kRunOk;
}

void FilterRun::DropTemporaryOutput()
{
    if (m_writeFile.Path().isEmpty()) return;
    m_output.Close();
    m_writeFile.Remove();
}

FilterRunResult FilterRun::PositionDestination()
{
    if (!m_fileOutput) return kRunOk;
    const uint32_t length = m_output.GetDataLength();
    if (m_live) {
        // The live log grows: new data goes after the data already there.
        m_markDataSize = true;
        return m_output.Seek(length, 0) < 0 ? ReportCannotSeek() : kRunOk;
    }
    if (!m_request.selective) return kRunOk;
    if (length < m_start) {
        ShowMessageId(kStringAskCreateDestination, Msg::Ok);
        return kRunDestinationShort;
    }
    // Compared with the end actually run, so that a range to the end also grows a shorter file.
    if (length < ResolvedRangeEnd(m_end, m_pSource->GetDataLength())) m_markDataSize = true;
    return m_output.Seek(m_start, 0) < 0 ? ReportCannotSeek() : kRunOk;
}

FilterRunResult FilterRun::BeginWrite()
{
    if (m_output.BeginBufferedWrite() == kWaveOk) return kRunOk;
    ShowMessage(LoadStringId(kStringUnknownError), Msg::Ok | Msg::IconWarning,
                DefaultMessageCaption());
    return kRunBufferedWriteFailed;
}

FilterRunResult FilterRun::PositionSource()
{
    if (m_live) return kRunOk;
    const uint32_t length = m_pSource->GetDataLength();
    if (length <= m_start || m_pSource->Seek(m_start, 0) < 0) return ReportCannotSeek();
    m_end = ResolvedRangeEnd(m_end, length);
    m_pSource->AlignToBlock(m_start, &m_end);  // a data length may end mid-frame
    PublishRange();
    m_pSource->SetBlockRange(m_start, m_end);
    return kRunOk;
}

void FilterRun::BeginProgress()
{
    if (m_request.useStatusProgress)
        ShellBeginProgress(m_start, m_end);
    else if (m_pShell)
        m_pShell->OpenProgressDialog(m_pSource, m_end - m_start);
    m_progressBegun = true;
}

// False when the preview should have started and did not (the run then ends quietly).
bool FilterRun::StartPreview()
{
    if (!OutputGoesToDevice()) return true;
    const CWaveIO::State state = Transport().GetState();
    if (state == CWaveIO::State::Playing || state == CWaveIO::State::Paused) return true;
    m_playbackStarted = true;
    return Transport().StartBlockPlayback(m_end - m_start, &m_output) == TransportResult::Done;
}

std::optional<FilterRunResult> FilterRun::RunChain()
{
    IFilterChainRun& chain = *m_request.chain;
    if (!chain.CreateBuffers(*m_pSource, m_output)) return kRunOk;
    chain.SetChannelFlags(g_bLeftOnly, g_bRightOnly);
    chain.SetRunContext(RunContext());
    if (!chain.BeginFilters()) {
        // The filter has told the user, as a single filter's refusal does.
        chain.DeleteBuffers();
        return m_fileOutput ? kRunWriteFailed : kRunOk;
    }
    const bool processed = chain.ProcessChain();
    const bool ended = chain.EndFilters();
    chain.DeleteBuffers();
    if (!processed || !ended) return FailProcess();
    return std::nullopt;
}

// nullopt: the blocks are done, go on to the finish; otherwise the run's result.
std::optional<FilterRunResult> FilterRun::RunFilter()
{
    COvFilter* filter = m_request.filter;
    if (!filter) {
        Warn(kStringNoMemory);
        return kRunNoFilter;
    }
    const ChainOwnedScope owned(*filter);
    filter->SetRunning(true);
    filter->SetChannelFlags(g_bLeftOnly, g_bRightOnly);
    filter->SetRunContext(RunContext());
    if (!filter->Begin(*m_pSource, m_output)) {
        // The filter has told the user; End frees what a half-done Begin took.
        filter->End(*m_pSource, m_output);
        return m_fileOutput ? kRunWriteFailed : kRunOk;
    }
    const int history = std::max(filter->GetHistoryLength(), 0);
    const int lookahead = std::max(filter->GetLookahead(), 0);
    m_pSource->SetOverlapLength(history);
    m_pSource->ClearBlock();
    m_pSource->ResetWritePosition();  // nothing before the first block but zeros or priming
    m_pSource->ResetReadPosition();
    PrimeHistory(*filter, history);
    m_output.ResetWritePosition();
    const bool processed = ProcessBlocks(*filter, history, lookahead);
    filter->End(*m_pSource, m_output);
    if (!processed) return FailProcess();
    return std::nullopt;
}

// The history of the first block: the samples before the range when there are enough of them
// and the filter wants them, else zeros.
void FilterRun::PrimeHistory(COvFilter& filter, int history)
{
    if (history <= 0 || m_start == 0) return;
    if (filter.PrimeWithSilence()) {
        m_pSource->ClearHistory(history);
        return;
    }
    const uint64_t bytesBefore = uint64_t(history) * uint64_t(m_pSource->GetBytesPerSample());
    if (m_start < bytesBefore) return;
    if (m_pSource->StepBackOverlap()) m_pSource->Seek(m_start, 0);  // zeros, back at start
}

// False when Process failed; a Process that stopped on a stop request ends the run normally.
bool FilterRun::ProcessBlocks(COvFilter& filter, int history, int lookahead)
{
    int32_t* historyCursor = nullptr;
    int32_t* sourceCursor = nullptr;
    while (m_pSource->ReadNextBlockWith(history, lookahead, historyCursor, sourceCursor) == 0) {
        if (filter.Process(*m_pSource, m_output) == 0) return g_bAbort != 0;
    }
    return true;
}

FilterRunResult FilterRun::FailProcess()
{
    if (m_request.dialog) m_request.dialog->EnableEdits(true);
    if (!m_fileOutput) return kRunOk;
    return TellWriteFailed(WriteFailureNow());
}

// Why the file being written takes no more bytes (a full disk, a file-size limit), asked of
// it while it is still there; 0 when writing it was not what failed.
int FilterRun::WriteFailureNow() const
{
    return WriteFailureCause(m_writeFile.Path().isEmpty() ? m_request.destination
                                                          : m_writeFile.Path());
}

// "Cannot write to the specified wave file..." with the destination and the system's reason
// when one is known.
FilterRunResult FilterRun::TellWriteFailed(int cause)
{
    QString text = LoadStringId(kStringCannotWriteWave);
    if (cause != 0) text += QLatin1Char('\n') + FileAndCause(m_request.destination, cause);
    ShowMessage(text, Msg::Ok | Msg::IconWarning);
    return kRunWriteFailed;
}

FilterRunResult FilterRun::Finish()
{
    if (m_fileOutput) {
        const unsigned dataFlags = m_markDataSize ? riff::kDirty : 0;
        if (m_output.FinishWrite(riff::kDirty, dataFlags) == kWaveOk) return kRunOk;
        return TellWriteFailed(WriteFailureNow());
    }
    // The last block (partial, or empty when the range filled whole blocks) tells the device
    // that the stream ends: the preview then ends by itself once it has been heard.
    if (!g_bAbort && !m_analysis) Transport().SubmitBlock(&m_output, true);
    return kRunOk;
}

// A preview lasts as long as the transport plays it (with loop preview: until the user stops).
void FilterRun::WaitForPreview()
{
    const auto playing = [] { return Transport().IsOutputPlaying() && !g_bAbort; };
    if (!OutputGoesToDevice() || !playing()) return;
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (!playing()) wait.quit();
    });
    poll.start(kPreviewPollMs);
    wait.exec();
}

void FilterRun::CleanUp()
{
    CWaveIO& transport = Transport();
    // A preview of this run that was paused still holds the output buffer: stop it too. A take
    // being captured (Recording) is not this run's output and goes on.
    const bool paused = transport.GetState() == CWaveIO::State::Paused;
    if (transport.IsOutputPlaying() || (m_playbackStarted && paused)) transport.Stop();
    if (m_live) {
        if (!m_pShell || !m_pShell->StopLiveRecording()) transport.StopCapture();
        PumpMessages();
    }
    EndProgress();
    if (m_pSource) {
        m_pSource->SetRunProgress(nullptr);
        m_pSource->Close();
    }
    m_output.Close();
    DropTemporaryOutput();  // a run that failed or was cut short leaves the destination alone
    transport.SetBuffer(nullptr);
}

void FilterRun::PublishRange() const
{
    CRunProgress::Program().SetRange(m_start, m_end);
}

FilterRunContext FilterRun::RunContext() const
{
    FilterRunContext run;
    run.rangeStart = m_start;
    run.rangeEnd = m_end;
    run.channelMode = m_mode;
    run.selective = m_request.selective;
    run.source = m_pSource;
    return run;
}

void FilterRun::EndProgress()
{
    if (!m_progressBegun) return;
    if (m_request.useStatusProgress)
        ShellEndProgress();
    else if (m_pShell)
        m_pShell->CloseProgressDialog();
}

ServiceSlot<IFilterChainRun> g_activeFilterChain;

}  // namespace

IFilterChainRun* SetActiveFilterChain(IFilterChainRun* chain)
{
    return g_activeFilterChain.Install(chain);
}

IFilterChainRun* ActiveFilterChain()
{
    return g_activeFilterChain.Get();
}

FilterRunResult CFilterBlockLoop::ProcessWithFilter(const FilterRunRequest& request)
{
    g_bAbort = 0;
    g_bClipFlag = 0;
    if (g_bRunActive) {
        g_bAbort = 1;  // the running run stops at its next block
        return kRunBusy;
    }
    g_bRunActive = 1;
    FilterRun run(request, m_pShell);
    const FilterRunResult result = run.Execute();
    run.CleanUp();
    g_bRunActive = 0;
    return result;
}
