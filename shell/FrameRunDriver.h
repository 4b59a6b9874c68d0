// shell/FrameRunDriver.h — CFrameRunDriver: the main frame's filter runs. It decides what a Run
// works on (the active audio window's document, the live input in feed-through, or the tune
// library's selected track for a preview), where its output goes, and brings the document up to
// date afterwards; the block loop does the run, with this part as its shell (the progress
// window, the live run's end). GUI thread only.
#pragma once
#include "engine/ChannelMode.h"
#include "filters/framework/FilterBlockLoop.h"

#include <cstdint>

class CMainFrame;
class COvFilter;
class IFilterDialogLink;

class CFrameRunDriver final : public IBlockLoopShell {
public:
    explicit CFrameRunDriver(CMainFrame& frame);

    // Runs filter (type id filterType, the dialog's filter, dialog may be null) over the active
    // audio window's selection into its destination (made when there is none), or as a
    // preview; the document builds what the run works on (CWavorDoc::MakeRunRequest).
    // kBySource takes mono or stereo from the source. During playback a Run only stops it.
    // 1 when the run succeeded, 0 otherwise.
    int RunFilter(int filterType, COvFilter* filter, IFilterDialogLink* dialog, bool preview,
                  ChannelMode channelMode = ChannelMode::kBySource);
    // The filter block loop on this frame; the "UseStatusProgress" setting is copied into the
    // request at every run.
    FilterRunResult ProcessWithFilter(FilterRunRequest request);

    // IBlockLoopShell
    void OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes) override;
    void CloseProgressDialog() override;
    bool StopLiveRecording() override;

private:
    // Without an audio window: previews the tune library's selected track (the library's
    // window active, preview only); 1 when it played.
    int PreviewTuneLibraryTrack(int filterType, COvFilter* filter, IFilterDialogLink* dialog,
                                bool preview, ChannelMode channelMode);
    // In live mode (the record window's feed-through): filters the captured input as it arrives,
    // plays the result and appends it to the transport's output log when one is named, until a
    // stop request. 1 when the run ended normally; 0 when it failed or when no live input has
    // been started (no source to wait for).
    int RunLiveFilter(int filterType, COvFilter* filter, IFilterDialogLink* dialog, bool preview,
                      ChannelMode channelMode);

    // The open multi-filter window's chain for a type-28 run, else null.
    static IFilterChainRun* RunChainFor(int filterType);
    // The block loop's run of request (its source, range, channel mode and output) with filter,
    // type id filterType, its dialog and the chain a type-28 run takes, on this frame; true when
    // it succeeded.
    bool RunOver(FilterRunRequest request, int filterType, COvFilter* filter,
                 IFilterDialogLink* dialog);

    CMainFrame& m_frame;
};
