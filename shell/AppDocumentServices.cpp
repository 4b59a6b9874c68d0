// shell/AppDocumentServices.cpp
#include "AppDocumentServices.h"

#include "WavorApp.h"

#include "dialogs/filter/FilterDialog.h"
#include "dialogs/record/RecordDlg.h"

// Answers the document's questions from the application object, a stored setting and the global
// dialog pointers, and passes progress calls on to the application. It holds no state beyond the
// application reference, which must outlive it.
bool CAppDocumentServices::IsSingleFileMode()
{
    return m_app.IsSingleFileMode();
}

bool CAppDocumentServices::IsAskSaveCutList()
{
    // Read from the settings key at each call, so no copy here can go stale.
    return settings::kAskSaveCutList.Read() != 0;
}

bool CAppDocumentServices::IsStatusProgressActive()
{
    return m_app.IsStatusProgressActive();
}

bool CAppDocumentServices::IsRecordWindowOpen()
{
    return g_pRecordDlg != nullptr;
}

bool CAppDocumentServices::HasActiveFilterWindow()
{
    return g_pActiveFilterDialog != nullptr;  // a closed window clears it
}

void CAppDocumentServices::PreviewActiveFilterWindow()
{
    if (CFilterDialog* dialog = g_pActiveFilterDialog) dialog->Preview();
}

void CAppDocumentServices::OpenProgressDlg(int begin, int end, const QString& text)
{
    // The dialog is opened with its range first, then given its text.
    m_app.OpenProgressDlg(begin, end);
    m_app.SetProgressDlgText(text);
}

void CAppDocumentServices::SetProgressDlgPos(int position)
{
    m_app.SetProgressDlgPos(position);
}

void CAppDocumentServices::CloseProgressDlg()
{
    m_app.CloseProgressDlg();
}
