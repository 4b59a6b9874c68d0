// filters/framework/FilterBlockLoop.h — the filter block loop: applies one filter to a range of a
// source CWaveBuffer and sends the result into a destination WAV file or, without a destination,
// to the sound device as a preview (through the transport, CWaveIO::Transport()). It owns the
// run: claims g_bRunActive, checks the channel mode against the source, opens the output in the
// right format, shows progress, primes the filter's history, drives Begin, Process per block and
// End, finishes the file, waits for a preview to finish playing, and cleans up on every path.
//
// CMainFrame::ProcessWithFilter forwards to CFilterBlockLoop::ProcessWithFilter; the main frame
// implements IBlockLoopShell, copies its "UseStatusProgress" setting into the request at every
// run start, and owns the message boxes (platform/messages). Documents stay with the run
// driver: the loop gets buffers and positions only.
//
// What a run works on comes with its request: the range, the channel mode and selective
// filtering. The loop hands them to its filter (COvFilter::SetRunContext), which is where a
// dialog asks after its run, and the range to the source's block reader; neither reads them from
// program-wide state. Besides the request it reads the view's channel switches (g_bLeftOnly,
// g_bRightOnly) and the transport's live flag. How far the run has got is the program's run
// progress (engine/RunProgress.h), which the progress window, the status bar and the
// transport's position read: the loop sets its range once the range is resolved (aligned, its
// end within the data) and attaches it to the source's block reader, which moves its position.
// It clears g_bAbort and g_bClipFlag at the start. On return g_bRunActive is 0 again (whatever
// the path), and g_bAbort still tells whether a stop was requested. A request made while a run
// is active does not nest: it raises g_bAbort (the running run stops at its next block) and
// answers kRunBusy, and touches the run's progress not at all.
//
// GUI thread only; the block reader and the preview wait dispatch events, which is how the stop
// button and a second Run reach the running loop.
#pragma once
#include "FilterRunContext.h"
#include "FilterTypes.h"
#include "engine/ChannelMode.h"

#include <QString>

#include <cstdint>

class COvFilter;
class CWaveBuffer;
class IFilterDialogLink;

// Result codes of CFilterBlockLoop::ProcessWithFilter.
enum FilterRunResult : int {
    kRunOk = 0,                   // also: overwrite declined, stop requested, preview not started
    kRunDestinationShort = 1,     // selective filtering: destination missing or too short
    kRunBusy = 2,                 // another run is active, or the range start cannot be reached
    kRunNeedsMono = 4,            // a stereo source where a mono source is required
    kRunNeedsStereo = 5,          // a mono source where a stereo source is required
    kRunNoFilter = 6,             // the dialog has no filter
    kRunBufferedWriteFailed = 7,  // the buffered write could not begin
    kRunWriteFailed = 8,          // the filter or the file finish failed while writing a file
    kRunSourceUnreadable = 9,     // the source cannot be reopened
    kRunDestinationFailed = 10,   // the destination cannot be opened
    kRunEmptyRange = 11,          // the range is empty or ends before it starts
};

// What the loop asks of the main frame besides the status bar (engine/ShellStatus.h).
class IBlockLoopShell {
public:
    virtual ~IBlockLoopShell() = default;
    // Opens the run's modeless progress window (CProgressDlg, g_pProgressDlg) over totalBytes of
    // the source; the window follows the run's progress and its Cancel raises g_bAbort.
    virtual void OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes) = 0;
    // Destroys the window opened above when it is still open.
    virtual void CloseProgressDialog() = 0;
    // A live run ends: the open record window stops its recording and answers true; false when
    // no record window is open (the loop then stops the capture itself).
    virtual bool StopLiveRecording() = 0;
};

// The multi-filter's chain (filter type 28 with the multi-filter window open). It builds its
// stage buffers around the run's source and output and runs its own block loop over them.
// BeginFilters ends the filters that began when a later one refuses; ProcessChain and
// EndFilters answer false when a filter failed (a stop request is no failure), and EndFilters
// is called after a failed ProcessChain too, to end every filter that began. A failure in
// either fails a run into a file (string 190).
class IFilterChainRun {
public:
    virtual ~IFilterChainRun() = default;
    virtual bool CreateBuffers(CWaveBuffer& source, CWaveBuffer& output) = 0;
    virtual void SetChannelFlags(bool leftOnly, bool rightOnly) = 0;
    // What the run works on, for every filter of the chain (COvFilter::SetRunContext).
    virtual void SetRunContext(const FilterRunContext& run) = 0;
    virtual bool BeginFilters() = 0;
    virtual bool ProcessChain() = 0;
    virtual bool EndFilters() = 0;
    virtual void DeleteBuffers() = 0;  // every buffer but the run's output
    // The run's channel mode for a source of that width: what the chain's
    // last stage writes decides the destination's width. By default the source's own.
    virtual ChannelMode RunChannelMode(int sourceChannels) const
    {
        return ChannelModeForWidth(sourceChannels);
    }
};

// The channel mode of a run over a source of that width: the chain's when there is one, else the
// one asked for, kBySource taking the source's own.
inline ChannelMode ResolveRunChannelMode(const IFilterChainRun* chain, ChannelMode asked,
                                         int sourceChannels)
{
    return chain != nullptr ? chain->RunChannelMode(sourceChannels)
                            : ResolveChannelMode(asked, sourceChannels);
}

// The chain of the open multi-filter window, or null: the run driver hands it to type-28 runs.
// The window sets it when it opens and clears it when it closes. Returns the chain set before.
IFilterChainRun* SetActiveFilterChain(IFilterChainRun* chain);
IFilterChainRun* ActiveFilterChain();

// One run's arguments.
struct FilterRunRequest {
    CWaveBuffer* source = nullptr;      // opened or reopenable; closed when the run ends
    QString destination;                // WAV file; empty for a preview or an analysis run
    uint32_t rangeStart = 0;            // bytes of the source's data (a live run: ignored)
    uint32_t rangeEnd = kRunToDataEnd;  // exclusive; past the data's end stops there
    // With a chain (type 28) the chain's mode, else this one, kBySource taking the source's own
    // layout. A mode outside the defined ones runs as kMonoToMono.
    ChannelMode channelMode = ChannelMode::kBySource;
    bool selective = false;       // the range is written into the existing destination at its place
    bool preview = false;         // only suppresses the overwrite question
    int filterType = 0;           // filter type id
    COvFilter* filter = nullptr;  // the dialog's filter; null gives kRunNoFilter
    IFilterDialogLink* dialog = nullptr;  // its edits are enabled again after a failed Process
    IFilterChainRun* chain = nullptr;     // type 28: the open multi-filter window's chain
    bool useStatusProgress = false;       // status-bar progress instead of the progress window
};

class CFilterBlockLoop {
public:
    // shell: the main frame's services (not owned; null: no progress window, and a live run
    // stops the capture itself).
    explicit CFilterBlockLoop(IBlockLoopShell* shell = nullptr) : m_pShell(shell) {}

    // Runs the request. Failures are reported to the user before returning.
    FilterRunResult ProcessWithFilter(const FilterRunRequest& request);

private:
    IBlockLoopShell* m_pShell;
};
