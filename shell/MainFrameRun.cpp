// shell/MainFrameRun.cpp — the filter block loop run on the main frame, and the frame's side of
// it (the run's progress window, the live run's end).
#include "MainFrame.h"

#include "OvGlobals.h"

#include "filters/widgets/Progress2Dlg.h"
#include "filters/widgets/ProgressDlg.h"

int CMainFrame::ProcessWithFilter(FilterRunRequest request)
{
    request.useStatusProgress = m_globals.m_bUseStatusProgress;
    CFilterBlockLoop loop(this);
    return loop.ProcessWithFilter(request);
}

void CMainFrame::OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes)
{
    CloseProgressDialog();
    auto* dialog = new CProgressDlg(this);
    dialog->m_pSource = source;
    dialog->m_nTotalBytes = totalBytes;
    g_pProgressDlg = dialog;
    dialog->Create();
}

void CMainFrame::CloseProgressDialog()
{
    if (g_pProgressDlg) g_pProgressDlg->DestroyWindow();
}

bool CMainFrame::StopLiveRecording()
{
    return m_hooks.stopLiveRecording && m_hooks.stopLiveRecording();
}
