// shell/TuneLibraryShell.cpp
#include "TuneLibraryShell.h"

#include "MainFrame.h"
#include "PreferencesSheet.h"
#include "TuneLibPrefs.h"
#include "WavorApp.h"

void CTuneLibraryShell::Install()
{
    SetTuneLibraryHost(this);
    CPreferencesSheet::RegisterPage(
        CTuneLibPrefDlg::kPageIndex,
        [](CWavorApp& app) -> CPreferencePage* { return new CTuneLibPrefDlg(app.m_Globals); });
}

void CTuneLibraryShell::Uninstall()
{
    if (TuneLibraryHost() == this) SetTuneLibraryHost(nullptr);
}

void CTuneLibraryShell::SetStatusTextId(int stringId)
{
    m_app.SetStatusTextId(stringId);
}

int CTuneLibraryShell::ShowPreferences(int startPage)
{
    return m_app.ShowPreferences(startPage);
}

void CTuneLibraryShell::OpenConverted(const QString& path)
{
    m_app.OpenConverted(path);
}

// The audio CD burner and the batch editor take the library's tracks once they are part of the
// program; until then these commands do nothing.
void CTuneLibraryShell::BurnSelectedTracks() {}
void CTuneLibraryShell::BurnPlaylist(const QString&) {}
void CTuneLibraryShell::BatchProcessPlaylist(const QString&) {}

QWidget* CTuneLibraryShell::MainWindow()
{
    return m_app.MainFrame();
}

void CTuneLibraryShell::SetTuneLibraryOpen(bool open)
{
    m_app.m_Globals.m_bTuneLibraryOpen = open;
}
