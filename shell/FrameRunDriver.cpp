// shell/FrameRunDriver.cpp — the filter block loop run on the main frame, and the frame's side of
// it (the run's progress window, the live run's end).
#include "FrameRunDriver.h"

#include "MainFrame.h"

#include "engine/SettingKeys.h"
#include "filters/widgets/Progress2Dlg.h"
#include "filters/widgets/ProgressDlg.h"

// Runs the filter block loop with this object as its shell: RunOver completes a request,
// ProcessWithFilter adds the progress setting and starts the loop, and the loop can call back to
// open or close the progress window or to stop a live recording. The open window is tracked in the
// global g_pProgressDlg, not in a member.
CFrameRunDriver::CFrameRunDriver(CMainFrame& frame) : m_frame(frame) {}

FilterRunResult CFrameRunDriver::ProcessWithFilter(FilterRunRequest request)
{
    request.useStatusProgress = settings::kUseStatusProgress.Read();
    CFilterBlockLoop loop(this);
    return loop.ProcessWithFilter(request);
}

IFilterChainRun* CFrameRunDriver::RunChainFor(int filterType)
{
    return filterType == FilterType::kMultiFilter ? ActiveFilterChain() : nullptr;
}

bool CFrameRunDriver::RunOver(FilterRunRequest request, int filterType, COvFilter* filter,
                              IFilterDialogLink* dialog)
{
    request.filterType = filterType;
    request.filter = filter;
    request.dialog = dialog;
    request.chain = RunChainFor(filterType);
    return ProcessWithFilter(request) == kRunOk;
}

void CFrameRunDriver::OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes)
{
    // The global holds one dialog, so an earlier one must go before the pointer is overwritten.
    CloseProgressDialog();
    auto* dialog = new CProgressDlg(&m_frame);
    dialog->m_pSource = source;
    dialog->m_nTotalBytes = totalBytes;
    g_pProgressDlg = dialog;
    dialog->Create();
}

void CFrameRunDriver::CloseProgressDialog()
{
    if (g_pProgressDlg) g_pProgressDlg->DestroyWindow();
}

bool CFrameRunDriver::StopLiveRecording()
{
    const MainFrameServices& hooks = m_frame.Hooks();
    // Without an installed hook the answer is false.
    return hooks.stopLiveRecording && hooks.stopLiveRecording();
}
