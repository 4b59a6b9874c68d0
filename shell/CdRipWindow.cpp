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

CdRipAppSettings CdRipSettingsOf()
{
    using namespace settings;
    CdRipAppSettings s;
    s.rip.jitter = kRipJitter.Read();
    s.rip.limitSpeed = kRipLimitSpeed.Read();
    s.rip.limitFactor = kRipLimitFactor.Read();
    s.rip.overwriteFiles = kRipOverwriteFiles.Read();
    s.rip.mp3UseDll = kMp3UseDll.Read();
    s.rip.mp3BitRate = kMp3DefBitRate.Read();
    s.rip.mp3Vbr = kMp3UseVBR.Read();
    s.nameTemplate = kRipFormat.Read();
    s.openFiles = kRipOpenFiles.Read();
    s.createPlaylist = kRipCreatePlaylist.Read();
    s.autoLookup = kAutoCDDB.Read();
    s.useSounds = kUseSounds.Read();
    s.chimePath = COvGlobals::ChimePath();
    s.tuneLibraryRoot = kTuneLibraryRoot.Read();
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
    services.settings = [] { return CdRipSettingsOf(); };
    services.setAutoLookup = [](bool on) { settings::kAutoCDDB.Write(on); };
    services.openDocument = [owner](const QString& path) { owner->OpenDocumentFile(path); };
    services.showPreferences = [owner](int page) { owner->ShowPreferences(page); };
    services.playSound = &CdRipPlaySound;
    services.showPlaylist = [main](const QString& name) { CdRipShowPlaylist(*main, name); };
    SetCdRipServices(std::move(services));
    frame.ToolWindows().SetProvider(
        AppCmd::kRipCd, MakeToolWindowProvider(g_pCdRip, [main] { return new CCDRip(main); }));
}
