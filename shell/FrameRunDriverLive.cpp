// shell/FrameRunDriverLive.cpp — the run driver's live branch: with the record window in
// feed-through, a filter's Run takes the input being captured as its source. The block loop
// waits for each captured block, the filtered blocks play at once, and while the output switch
// is on they are also appended to the transport's output log. The run lasts until a stop
// request: the record window's Stop, the filter's Stop, a second Run, or the capture stopping
// by itself because its take cannot be written. The multi-filter runs live as any filter does:
// its open window's chain processes each captured block.
#include "FilteringStatus.h"
#include "FrameRunDriver.h"
#include "RunSettings.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "platform/ui/WaitCursorGuard.h"
#include "platform/messages/StringTable.h"

namespace {

// The block loop moves the range to "never ends" in live mode; this range is only what the
// loop starts from: one minute of the input.
constexpr uint32_t kLiveRangeSeconds = 60;

// The live input runs while the record window captures in feed-through: recording
// (PlayingWhileRecording) or only monitoring (Monitoring, the take paused while the capture goes
// on). Its take is the transport's recording buffer in live-input mode. The buffer keeps that mode
// after the take has ended, so the mode alone does not tell a running input from the remains of
// an earlier one; the live flag itself comes only from the window's feed-through switch.
bool LiveInputRunning(const CWaveIO& transport)
{
    const CWaveIO::State state = transport.GetState();
    const bool capturing =
        state == CWaveIO::State::PlayingWhileRecording || state == CWaveIO::State::Monitoring;
    const CWaveBuffer* input = transport.Takes().GetRecordBuffer();
    return capturing && input != nullptr && input->GetOutputMode() == kOutputLiveInput &&
           input->GetBytesPerSample() != 0;
}

}  // namespace

int CFrameRunDriver::RunLiveFilter(int filterType, COvFilter* filter, IFilterDialogLink* dialog,
                                   bool preview, ChannelMode channelMode)
{
    CWaveIO& transport = CWaveIO::Transport();
    // Only a running capture fills the live input; without one the run would wait for blocks
    // that never come.
    if (!LiveInputRunning(transport)) return 0;
    CWaveBuffer* input = transport.Takes().GetRecordBuffer();
    WaitCursorGuard wait;
    const FilteringStatus status(m_frame);
    IFilterChainRun* chain = filterType == FilterType::kMultiFilter ? ActiveFilterChain() : nullptr;
    ApplyRunSettings(ResolveRunChannelMode(chain, channelMode, input->GetChannels()), false, 0,
                     kLiveRangeSeconds * input->GetWaveFormat().nAvgBytesPerSec);

    // An empty output file name: played only.
    const QString output = transport.Takes().GetOutputFileName();
    return RunOver(input, output, preview, filterType, filter, dialog, chain) ? 1 : 0;
}
