// shell/TuneLibraryShell.cpp
#include "TuneLibraryShell.h"

#include "MainFrame.h"
#include "PreferencesSheet.h"
#include "TuneLibPrefs.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/burn/CdBurner.h"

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

// Both windows open through their menu commands, so they are made, placed and raised as
// those make them; a command that is disabled opens nothing and nothing is added.
void CTuneLibraryShell::BurnTracks(const std::vector<LibraryDragTrack>& tracks)
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame) return;
    frame->TriggerCommand(AppCmd::kBurnCd);
    if (!g_pCdBurner) return;
    std::vector<CCdBurner::LibraryTrack> burnerTracks;
    burnerTracks.reserve(tracks.size());
    for (const LibraryDragTrack& t : tracks)
        burnerTracks.push_back({t.path, t.title, t.artist, t.album});
    g_pCdBurner->AddLibraryTracks(burnerTracks);
}

void CTuneLibraryShell::BatchProcessPlaylist(const QString& name)
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame) return;
    frame->TriggerCommand(AppCmd::kBatchEditor);
    if (g_pBatchEdit) g_pBatchEdit->LoadPlaylist(name);
}

QWidget* CTuneLibraryShell::MainWindow()
{
    return m_app.MainFrame();
}

void CTuneLibraryShell::SetTuneLibraryOpen(bool open)
{
    m_app.m_Globals.m_bTuneLibraryOpen = open;
}
