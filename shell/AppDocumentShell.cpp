// shell/AppDocumentShell.cpp
#include "AppDocumentShell.h"

#include "WavorApp.h"

bool CAppDocumentShell::IsSingleFileMode()
{
    return m_app.IsSingleFileMode();
}

bool CAppDocumentShell::IsAskSaveCutList()
{
    return m_app.m_Globals.m_nAskSaveCutList != 0;
}

bool CAppDocumentShell::IsStatusProgressActive()
{
    return m_app.IsStatusProgressActive();
}
