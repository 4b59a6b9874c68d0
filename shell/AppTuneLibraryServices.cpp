// shell/AppTuneLibraryServices.cpp
#include "AppTuneLibraryServices.h"

#include "MainFrame.h"
#include "PreferencesSheet.h"
#include "TuneLibPrefs.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/burn/CdBurner.h"

// Connects the tune library to the application: simple requests are forwarded, while burning and
// batch work open their window by menu command and then fill it. Install publishes this object's
// address, so Uninstall must run before the object is destroyed.
void CAppTuneLibraryServices::Install()
{
    SetTuneLibraryServices(this);
    // The page is built by a factory that captures nothing, so the registration does not depend on
    // this object's lifetime.
    CPreferencesSheet::RegisterPage(
        CTuneLibPrefDlg::kPageIndex,
        [](CWavorApp&) -> CPreferencePage* { return new CTuneLibPrefDlg; });
}

void CAppTuneLibraryServices::Uninstall()
{
    // A host installed later is left in place.
    if (TuneLibraryServices() == this) SetTuneLibraryServices(nullptr);
}

void CAppTuneLibraryServices::SetStatusTextId(int stringId)
{
    m_app.SetStatusTextId(stringId);
}

int CAppTuneLibraryServices::ShowPreferences(int startPage)
{
    return m_app.ShowPreferences(startPage);
}

void CAppTuneLibraryServices::OpenConverted(const QString& path)
{
    m_app.OpenConverted(path);
}

// Both windows open through their menu commands, so they are made, placed and raised as
// those make them; a command that is disabled opens nothing and nothing is added.
void CAppTuneLibraryServices::BurnTracks(const std::vector<LibraryDragTrack>& tracks)
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame) return;
    frame->TriggerCommand(AppCmd::kBurnCd);
    // The command reports no result here; the global pointer tells whether a burner window exists.
    // One already open receives the tracks too.
    if (!g_pCdBurner) return;
    std::vector<CCdBurner::LibraryTrack> burnerTracks;
    burnerTracks.reserve(tracks.size());
    for (const LibraryDragTrack& t : tracks)
        burnerTracks.push_back({t.path, t.title, t.artist, t.album});
    g_pCdBurner->AddLibraryTracks(burnerTracks);
}

void CAppTuneLibraryServices::BatchProcessPlaylist(const QString& name)
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame) return;
    frame->TriggerCommand(AppCmd::kBatchEditor);
    // As with the burner, the playlist is loaded only if the command left a window open.
    if (g_pBatchEdit) g_pBatchEdit->LoadPlaylist(name);
}

QWidget* CAppTuneLibraryServices::MainWindow()
{
    return m_app.MainFrame();
}

void CAppTuneLibraryServices::SetTuneLibraryOpen(bool open)
{
    m_app.m_Globals.m_bTuneLibraryOpen = open;
}
