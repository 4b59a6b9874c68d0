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

// Keeps nothing but the application reference: a call goes straight to the stored settings, the
// transport, the debug window or the application, so a setting changed elsewhere shows at the next
// call.
class AppBurnerServices final : public IBurnerServices {
public:
    explicit AppBurnerServices(CWavorApp& app) : m_app(app) {}
    BurnSettings Settings() override
    {
        using namespace settings;
        BurnSettings s;
        s.speedIndex = kBurnSpeed.Read();
        s.recordingMode = kBurnMode.Read();
        s.writeCdText = kBurnWriteCDText.Read();
        s.powerCalibration = kBurnOPC.Read();
        s.gapSeconds = kBurnGap.Read();
        // The library root is the fallback for the last path; as an argument it is read on each
        // call, needed or not.
        s.lastPath = kBurnLastPath.ReadOr(kTuneLibraryRoot.Read());
        s.interfaceType = kDataBurnerInterface.Read();
        return s;
    }
    void StoreSettings(const BurnSettings& s) override
    {
        using namespace settings;
        // A negative index is stored as 0: -1 becomes 0, while 3 stays 3.
        kBurnSpeed.Write(std::max(0, s.speedIndex));
        kBurnMode.Write(s.recordingMode);
        kBurnWriteCDText.Write(s.writeCdText);
        kBurnOPC.Write(s.powerCalibration);
        kBurnGap.Write(s.gapSeconds);
        kBurnLastPath.Write(s.lastPath);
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
        // With sounds switched off or the file absent, the chime is skipped without a message.
        if (settings::kUseSounds.Read() && QFileInfo::exists(chime))
            CWaveIO::Transport().PlayNotificationSound(chime);
    }
    void AddDebugText(const QString& text) override
    {
        if (g_pDebugDlg) g_pDebugDlg->AddText(text);
    }
    QString LibraryRoot() override { return settings::kTuneLibraryRoot.Read(); }

private:
    CWavorApp& m_app;
};

// A drop point (frame client coordinates) inside a window.
bool DropInside(QWidget* window, CMainFrame& frame, QPoint framePoint)
{
    // A hidden window keeps its geometry, so without this test it would still catch drops.
    if (!window || !window->isVisible()) return false;
    // The point is moved to screen coordinates, in which a top-level window's frameGeometry() is
    // given, title bar included. With the client area's corner at (100, 50), the point (20, 30)
    // becomes (120, 80).
    const QPoint global = frame.mapToGlobal(framePoint);
    return window->frameGeometry().contains(global);
}

}  // namespace

void CWavorApp::InstallBurners(CMainFrame& mainFrame, MainFrameServices& hooks)
{
    // Static because SetBurnerServices() gets a bare pointer that is used after this method
    // returns. It is built on the first call and stays bound to that call's application object.
    static AppBurnerServices shell(*this);
    SetBurnerServices(&shell);
    CMainFrame* frame = &mainFrame;
    // The hook and the two commands below hold the bare frame pointer, so the frame must outlive
    // them.
    hooks.dropOnBurner = [frame](const QString& path, QPoint framePoint) {
        if (!g_pCdBurner && !g_pDataDiscBurner) return false;
        // The CD burner is asked first, so where the two windows overlap it gets the drop.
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
