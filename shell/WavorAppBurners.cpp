// shell/WavorAppBurners.cpp — the burner windows in the application: "Burn a CD..." (33068) and
// "Burn a Data Disc..." (33175), the burner service over the "CDBurn" settings, the progress
// dialog, the chime and the debug window, and files dropped on a burner window.
#include "WavorApp.h"

#include "DebugDlg.h"
#include "MainFrame.h"
#include "WavorCommandIds.h"
#include "dialogs/burn/CdBurner.h"
#include "dialogs/burn/DataBurner.h"
#include "discs/burn/BurnerServices.h"
#include "engine/WaveIO.h"
#include "platform/ui/ToolWindow.h"

#include <QFileInfo>

namespace {

class AppBurnerServices final : public IBurnerServices {
public:
    explicit AppBurnerServices(CWavorApp& app) : m_app(app) {}
    BurnSettings Settings() override
    {
        const COvGlobals& g = m_app.m_Globals;
        BurnSettings s;
        s.speedIndex = g.m_nBurnSpeed;
        s.recordingMode = g.m_nBurnMode;
        s.writeCdText = g.m_bBurnWriteCDText;
        s.powerCalibration = g.m_bBurnOPC;
        s.gapSeconds = g.m_dBurnGapSec;
        s.lastPath = settings::kBurnLastPath.ReadOr(g.m_strTuneLibraryRoot);
        s.interfaceType = settings::kDataBurnerInterface.Read();
        return s;
    }
    void StoreSettings(const BurnSettings& s) override
    {
        COvGlobals& g = m_app.m_Globals;
        g.Set(&COvGlobals::m_nBurnSpeed, std::max(0, s.speedIndex));
        g.Set(&COvGlobals::m_nBurnMode, s.recordingMode);
        g.Set(&COvGlobals::m_bBurnWriteCDText, s.writeCdText);
        g.Set(&COvGlobals::m_bBurnOPC, s.powerCalibration);
        g.Set(&COvGlobals::m_dBurnGapSec, s.gapSeconds);
        settings::kBurnLastPath.Write(s.lastPath);
    }
    void OpenProgressDlg(int begin, int end, const QString& text, bool cancel) override
    {
        m_app.OpenProgressDlg(begin, end);
        m_app.SetProgressDlgText(text);
        m_app.EnableProgressCancel(cancel);
    }
    void SetProgressDlgText(const QString& text) override { m_app.SetProgressDlgText(text); }
    void SetProgressDlgPos(int position) override { m_app.SetProgressDlgPos(position); }
    void CloseProgressDlg() override { m_app.CloseProgressDlg(); }
    void PlayChime() override
    {
        const QString chime = COvGlobals::ChimePath();
        if (settings::kUseSounds.Read() && QFileInfo::exists(chime))
            CWaveIO::Transport().PlayNotificationSound(chime);
    }
    void AddDebugText(const QString& text) override
    {
        if (g_pDebugDlg) g_pDebugDlg->AddText(text);
    }
    QString LibraryRoot() override { return m_app.m_Globals.m_strTuneLibraryRoot; }

private:
    CWavorApp& m_app;
};

// A drop point (frame client coordinates) inside a window.
bool DropInside(QWidget* window, CMainFrame& frame, QPoint framePoint)
{
    if (!window || !window->isVisible()) return false;
    const QPoint global = frame.mapToGlobal(framePoint);
    return window->frameGeometry().contains(global);
}

}  // namespace

void CWavorApp::InstallBurners(CMainFrame& mainFrame, MainFrameServices& hooks)
{
    static AppBurnerServices shell(*this);
    SetBurnerServices(&shell);
    CMainFrame* frame = &mainFrame;
    hooks.dropOnBurner = [frame](const QString& path, QPoint framePoint) {
        if (!g_pCdBurner && !g_pDataDiscBurner) return false;
        if (g_pCdBurner && DropInside(g_pCdBurner, *frame, framePoint))
            g_pCdBurner->AddTrackFile(path, QString(), QString());
        else if (g_pDataDiscBurner && DropInside(g_pDataDiscBurner, *frame, framePoint))
            g_pDataDiscBurner->AddFolder(path);
        return true;  // a burner is open: the drop is its or nobody's
    };
    OnCommand(AppCmd::kBurnCd,
              [frame] { OpenToolWindow(g_pCdBurner, [frame] { return new CCdBurner(frame); }); });
    OnCommand(AppCmd::kBurnDataDisc, [frame] {
        OpenToolWindow(g_pDataDiscBurner, [frame] { return new CDataBurner(frame); });
    });
}
