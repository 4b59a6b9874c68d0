// shell/WavorAppProgress.cpp — the application's progress and status calls: the status-bar
// ones go to the main frame's status service (engine/ShellStatus.h; nothing happens while none
// is installed), the dialog ones to the one CProgress2Dlg the application keeps.
#include "WavorApp.h"

#include "FrameStatus.h"
#include "MainFrame.h"
#include "engine/GlobalHelpers.h"
#include "engine/ShellStatus.h"
#include "filters/widgets/Progress2Dlg.h"

// Passes status-bar progress on to the shell functions and drives one reusable progress window.
// The flag m_bStatusProgressActive mirrors the begin and end calls and answers queries while there
// is no main frame. The window lives from OpenProgressDlg to CloseProgressDlg, and the calls in
// between test the pointer first, so callers need not check that it opened.
void CWavorApp::SetStatusText(const QString& text)
{
    ShellSetStatusText(text);
}

void CWavorApp::SetStatusTextId(int stringId)
{
    ShellSetStatusTextId(stringId);
}

void CWavorApp::BeginStatusProgress(long long begin, long long end)
{
    m_bStatusProgressActive = true;
    ShellBeginStatusProgress(begin, end);
}

void CWavorApp::SetStatusProgress(long long position)
{
    ShellSetStatusProgress(position);
}

void CWavorApp::EndStatusProgress()
{
    ShellEndStatusProgress();
    m_bStatusProgressActive = false;
}

bool CWavorApp::IsStatusProgressActive() const
{
    if (const CMainFrame* frame = GetMainFrame()) return frame->Status().IsProgressActive();
    return m_bStatusProgressActive;
}

void CWavorApp::OpenProgressDlg(int begin, int end)
{
    if (!MainFrame()) return;
    // A second open keeps the existing window and its range: begin and end are ignored and the
    // position goes to 0, even if the first range began elsewhere.
    if (m_pProgressDlg) {
        m_pProgressDlg->raise();
        m_pProgressDlg->SetPos(0);
        return;
    }
    m_pProgressDlg = new CProgress2Dlg(MainFrame());
    m_pProgressDlg->Create();
    m_pProgressDlg->Start(begin, end);
    m_pProgressDlg->show();
    PumpMessages();
}

void CWavorApp::SetProgressDlgText(const QString& text)
{
    if (!m_pProgressDlg) return;
    m_pProgressDlg->SetText(text);
    PumpMessages();
}

int CWavorApp::SetProgressDlgPos(int position)
{
    // Without a window nothing is pumped and the caller gets 0.
    if (!m_pProgressDlg) return 0;
    m_pProgressDlg->SetPos(position);
    return PumpMessages();
}

void CWavorApp::CloseProgressDlg()
{
    // Deleting null does nothing, so closing twice is harmless.
    delete m_pProgressDlg.data();
    m_pProgressDlg = nullptr;
}

void CWavorApp::EnableProgressCancel(bool enable)
{
    if (m_pProgressDlg) m_pProgressDlg->EnableCancel(enable);
}

void CWavorApp::SetProgressCloseCaption()
{
    if (m_pProgressDlg) m_pProgressDlg->SetCloseCaption();
}
