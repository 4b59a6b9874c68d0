// shell/CdRipWindow.cpp
#include "CdRipWindow.h"

#include "FrameToolWindows.h"
#include "MainFrame.h"
#include "ToolWindowTable.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"

#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/rip/CdRipDialog.h"
#include "dialogs/rip/CdRipServices.h"
#include "engine/ShellServices.h"
#include "engine/SystemInfo.h"
#include "engine/WaveIO.h"
#include "platform/ui/CommandTarget.h"

#include <QFileInfo>
#include <QThread>

namespace {

CdRipAppSettings CdRipSettingsOf(const COvGlobals& g)
{
    CdRipAppSettings s;
    s.rip.jitter = g.m_bRipJitter;
    s.rip.limitSpeed = g.m_bRipLimitSpeed;
    s.rip.limitFactor = g.m_nRipLimitFactor;
    s.rip.overwriteFiles = g.m_bRipOverwriteFiles;
    s.rip.mp3UseDll = settings::kMp3UseDll.Read();
    s.rip.mp3BitRate = settings::kMp3DefBitRate.Read();
    s.rip.mp3Vbr = settings::kMp3UseVBR.Read();
    s.nameTemplate = g.m_strRipFormat;
    s.openFiles = g.m_bRipOpenFiles;
    s.createPlaylist = g.m_bRipCreatePlaylist;
    s.autoLookup = g.m_bAutoCDDB;
    s.useSounds = settings::kUseSounds.Read();
    s.chimePath = COvGlobals::ChimePath();
    s.tuneLibraryRoot = g.m_strTuneLibraryRoot;
    return s;
}

// Plays the sound file on the program's sound device and waits for its end.
void CdRipPlaySound(const QString& path)
{
    if (!QFileInfo(path).isFile()) return;
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) return;
    if (transport.PlayNotificationSound(path) != TransportResult::Done) return;
    while (transport.IsPlayingOrRecording()) {
        PumpMessages();
        QThread::msleep(20);
    }
}

// A playlist a rip saved: the open tune library reads its playlists again, a closed one is
// opened; the new playlist is then selected in it.
void CdRipShowPlaylist(CMainFrame& frame, const QString& name)
{
    if (auto* open = dynamic_cast<COVPlaylistDoc*>(frame.FindTuneLibraryDoc()))
        open->RefreshLibraryTree();
    else
        RouteCommand(frame, AppCmd::kOpenTuneLibrary);
    if (auto* library = dynamic_cast<COVPlaylistDoc*>(frame.FindTuneLibraryDoc()))
        library->SelectPlaylist(name);
}

}  // namespace

void InstallCdRipWindow(CMainFrame& frame, CWavorApp& app)
{
    CWavorApp* owner = &app;
    CMainFrame* main = &frame;
    CdRipServices services;
    services.settings = [owner] { return CdRipSettingsOf(owner->m_Globals); };
    services.setAutoLookup = [owner](bool on) {
        owner->m_Globals.Set(&COvGlobals::m_bAutoCDDB, on);
    };
    services.openDocument = [owner](const QString& path) { owner->OpenDocumentFile(path); };
    services.showPreferences = [owner](int page) { owner->ShowPreferences(page); };
    services.playSound = &CdRipPlaySound;
    services.showPlaylist = [main](const QString& name) { CdRipShowPlaylist(*main, name); };
    SetCdRipServices(std::move(services));
    frame.ToolWindows().SetProvider(
        AppCmd::kRipCd, MakeToolWindowProvider(g_pCdRip, [main] { return new CCDRip(main); }));
}
