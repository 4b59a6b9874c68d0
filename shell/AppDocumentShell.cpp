// shell/AppDocumentShell.cpp
#include "AppDocumentShell.h"

#include "WavorApp.h"

#include "dialogs/filter/FilterDialog.h"
#include "dialogs/record/RecordDlg.h"

// Lets a document query and drive the program through the application object and the global record
// and filter window pointers. Apart from those pointers, every answer and progress call goes
// through m_app, which must therefore outlive this object.
bool CAppDocumentShell::IsSingleFileMode()
{
    return m_app.IsSingleFileMode();
}

bool CAppDocumentShell::IsAskSaveCutList()
{
    // Taken from the application's globals in memory; any nonzero value means yes.
    return m_app.m_Globals.m_nAskSaveCutList != 0;
}

bool CAppDocumentShell::IsStatusProgressActive()
{
    return m_app.IsStatusProgressActive();
}

bool CAppDocumentShell::IsRecordWindowOpen()
{
    return g_pRecordDlg != nullptr;
}

bool CAppDocumentShell::HasActiveFilterWindow()
{
    return g_pActiveFilterDialog != nullptr;  // a closed window clears it
}

void CAppDocumentShell::PreviewActiveFilterWindow()
{
    // With no active filter window the request is silently dropped.
    if (CFilterDialog* dialog = g_pActiveFilterDialog) dialog->Preview();
}

void CAppDocumentShell::OpenProgressDlg(int begin, int end, const QString& text)
{
    m_app.OpenProgressDlg(begin, end);
    m_app.SetProgressDlgText(text);
}

void CAppDocumentShell::SetProgressDlgPos(int position)
{
    m_app.SetProgressDlgPos(position);
}

void CAppDocumentShell::CloseProgressDlg()
{
    m_app.CloseProgressDlg();
}
