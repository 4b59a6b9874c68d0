// shell/WavorApp.cpp — the application object's life: start-up in the program's order, the
// recent-file rule, Exit and shut-down.
#include "WavorApp.h"

#include "AppTuneLibraryServices.h"

#include "AnalysisWindows.h"
#include "AppDocumentServices.h"
#include "CdRipWindow.h"
#include "CommandLine.h"
#include "MainFrame.h"
#include "ProgramIcon.h"
#include "Splash.h"
#include "TempFileCleaner.h"
#include "TempRecoveryDlg.h"
#include "TipDlg.h"
#include "VuMeter.h"
#include "WavorCommandIds.h"
#include "dialogs/edit/WaveFileDialogServices.h"
#include "document/ClipboardWave.h"
#include "document/DocumentServices.h"
#include "document/KeptSessions.h"
#include "document/SessionFiles.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/codecs/CodecSources.h"
#include "library/TuneDbSettings.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/profile/ProfileWriteBatch.h"
#include "platform/ui/DialogPosition.h"
#include "platform/ui/WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <utility>

CWavorApp* theApp = nullptr;
QString g_strClipboardFile;
const unsigned g_uHeaderReorderMsg =
    RegisterMessageName(QStringLiteral("{8548F4AE-4A04-4c1e-9D0C-51CAEBEEA587}"));

namespace {

// Commands of the main frame that start-up runs to reopen what the user left open.

constexpr int kRecentFileCount = 4;

bool WasLeftOpen(const char* section)
{
    return CDialogPosition::WasLeftOpen(QLatin1String(section));
}

// Runs `then` once, from the event loop, after the window's first paint: for what the first
// window does not need, so that it does not keep that window from the screen.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> then = std::exchange(m_then, {});
                    deleteLater();
                    then();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

}  // namespace

CWavorApp::CWavorApp()
{
    theApp = this;
    // The tune library (its database, Chop's playlists) reads the program's settings.
    SetTuneDbSettingsSource(ProgramTuneDbSettings);
    m_tuneLibraryShell = std::make_unique<CAppTuneLibraryServices>(*this);
    m_tuneLibraryShell->Install();
    OnCommand(AppCmd::kExit, [this] { OnExit(); });
    RegisterAppCommands();
}

CWavorApp::~CWavorApp()
{
    UninstallFilterWindows();
    EndRecording();
    m_tuneLibraryShell->Uninstall();
    CloseProgressDlg();
    CloseAllDocuments();
    delete MainFrame();
    // Documents and frames closed above go at the next turn of the event loop; there is none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReleaseSoundDevice();
    if (m_documentShell) SetDocumentServices(nullptr);
    CWaveUtils::SetSaveFileChooser(nullptr);
    if (theApp == this) {
        SetTuneDbSettingsSource({});
        theApp = nullptr;
    }
}

bool CWavorApp::InitInstance(const StartOptions& options)
{
    InstallCodecSources();  // MP3 and WMA files read, MP3, WMA and AIFF files described
    const CommandLine commandLine = CommandLine::Parse(options.arguments);
    m_bCommandLineSplash = commandLine.showSplash;
    CSplashWnd::EnableSplash(commandLine.showSplash);
    if (settings::kShowSplash.Read() != 0) CSplashWnd::ShowSplashScreen();

    LoadStdProfileSettings(kRecentFileCount);
    m_Globals.Load();
    LoadSettings();
    // Work copies and partial files that a killed instance left beside the user's files, and a
    // recording whose render it cut short under its name again.
    PutBackSetAsideRecordings(RemoveLeftoverWorkFiles());
    RemoveLeftoverTempFiles();
    m_documentShell = std::make_unique<CAppDocumentServices>(*this);
    SetDocumentServices(m_documentShell.get());
    SetClipboardWaveSlot(&g_strClipboardFile);  // the documents' Copy and Paste use it
    InstallWaveFileDialogServices();            // Save As, sample rate, file information
    // A move's "No, choose another name" asks through the program's save window.
    CWaveUtils::SetSaveFileChooser(
        [](QString& path, const QString& defaultExt, const QString& filter) {
            return DocumentServices().ChooseSaveFile(path, defaultExt, filter);
        });
    RegisterTemplates();
    QApplication::setWindowIcon(ProgramIcon());  // every window that sets none of its own
    if (!CreateMainFrame()) return false;

    MainFrame()->show();
    CreateAudioDevice();
    CWaveIO::Transport().Links().SetMainWindow(MainFrame());

    for (const QString& path : commandLine.paths) OpenConverted(path);  // each one reports
    WarnWhenTempFolderMissing();
    TellBackupsOfSavedRecordings();  // a recording's earlier state, kept beside it by a session
    ReopenToolWindows();
    if (settings::kViewPlaylist.Read()) RouteToMainFrame(AppCmd::kOpenTuneLibrary);
    ReopenLastEdited();
    // The tip of the day (its window, its text file, the settings write that moves it on)
    // comes over the main window once that window is on the screen.
    new AfterFirstPaint(MainFrame(), [this] {
        // A start that offers unsaved audio shows no tip: nothing comes over that window.
        if (!OfferRecoverableTempFiles()) ShowTipAtStartup();
    });
    return true;
}

bool CWavorApp::CreateMainFrame()
{
    auto* frame = new CMainFrame(m_Globals);
    InstallMainFrameServices(*frame);
    InstallAnalysisWindows(*frame);
    InstallFilterWindows(*frame);
    InstallCdRipWindow(*frame, *this);
    SetMainFrame(frame);
    return true;
}

CMainFrame* CWavorApp::GetMainFrame() const
{
    return static_cast<CMainFrame*>(MainFrame());
}

// What programs that ended left in the temp folder: their undo and clipboard copies and the
// audio their sessions no longer name go; their takes and unsaved results are kept for the
// recovery window. A missing folder is told later, not made.
void CWavorApp::RemoveLeftoverTempFiles()
{
    const QString chosen = TempFolder();
    if (QFileInfo(chosen).isDir())
        m_recoverable = DeleteLeftoverTempFiles(TempFolderInUse(chosen)).offered;
}

bool CWavorApp::OfferRecoverableTempFiles()
{
    if (m_recoverable.isEmpty() || !MainFrame()) return false;
    CTempRecoveryDlg::Actions actions;
    actions.open = [this](const QString& path) { return OpenConverted(path) == 0; };  // told
    actions.chooseSaveName = [](QString& path) {
        return DocumentServices().ChooseSaveFile(path, QStringLiteral("wav"),
                                                 WaveFileDialogFilter());
    };
    actions.inUse = [this](const QString& path) { return IsFileInUse(path); };
    // Nothing lies over the window that asks about unsaved audio: the splash goes first (it
    // would also swallow the first click meant for the window).
    CSplashWnd::HideSplashScreen();
    auto* window =
        new CTempRecoveryDlg(std::exchange(m_recoverable, {}), std::move(actions), MainFrame());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return true;
}

void CWavorApp::WarnWhenTempFolderMissing()
{
    // Our own default folder lives under the system temp folder, which is emptied at boot: make
    // it again rather than warn about it. A folder the user chose is never created behind their
    // back; its absence is reported.
    const QString folder = TempFolder();
    if (folder == DefaultTempFolder()) MakeDefaultTempFolder();
    if (!QFileInfo(folder).isDir()) ShowMessageId(kStringTempFolderMissing, Msg::Ok);
}

void CWavorApp::RouteToMainFrame(unsigned commandId)
{
    if (UiMainFrame* frame = MainFrame()) RouteCommand(*frame, commandId);
}

void CWavorApp::ReopenToolWindows()
{
    if (WasLeftOpen("DispWindow")) RouteToMainFrame(AppCmd::kTimeDisplay);
    if (WasLeftOpen("HistoryDlg")) RouteToMainFrame(AppCmd::kHistoryWindow);
    if (WasLeftOpen("OutputVolumeCtls")) RouteToMainFrame(AppCmd::kVolumeControl);
}

void CWavorApp::ReopenLastEdited()
{
    if (!settings::kOpenLastEdited.Read() || RecentFiles().Count() == 0) return;
    const QString path = RecentFiles().At(0);
    const QFileInfo file(path);
    if (file.isFile() && file.isReadable() && file.isWritable()) OpenDocumentFile(path);
}

void CWavorApp::ShowTipAtStartup()
{
    // Built even when it is not shown: each start moves on by one tip.
    if (!m_bCommandLineSplash) return;
    CTipDlg dialog(MainFrame());
    if (dialog.ShowAtStartup()) dialog.exec();
}

void CWavorApp::StoreExitSettings()
{
    const ProfileWriteBatch batch;  // one write (none when the main window's close stored them)
    SaveDeviceSettings();
    m_Globals.Save();
}

int CWavorApp::ExitInstance()
{
    StoreExitSettings();
    UninstallFilterWindows();
    ReleaseSoundDevice();
    return 0;
}

void CWavorApp::OnExit()
{
    if (CWaveIO::Transport().IsPlayingOrRecording()) StopTransport();
    if (!g_strClipboardFile.isEmpty()) QFile::remove(g_strClipboardFile);
    if (UiMainFrame* frame = MainFrame()) frame->close();
}

void CWavorApp::AddToRecentFileList(const QString& path)
{
    if (path.contains(QLatin1String("OvTuneDb.xml"), Qt::CaseSensitive)) return;
    UiApp::AddToRecentFileList(path);
}

void CWavorApp::SetVuScale(int scale)
{
    settings::kVuScale.Write(scale);
    if (g_pVuMeter) g_pVuMeter->SetScale(scale);
}
