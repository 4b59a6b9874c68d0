// shell/MainFrameRun.cpp — the filter block loop run on the main frame.
#include "MainFrame.h"

#include "OvGlobals.h"

int CMainFrame::ProcessWithFilter(FilterRunRequest request)
{
    request.useStatusProgress = m_globals.m_bUseStatusProgress;
    CFilterBlockLoop loop(this);
    return loop.ProcessWithFilter(request);
}
