// shell/WavorApp.h — CWavorApp, the program's one application object: it owns the settings
// object, the current sound device and the application progress dialog, runs the start-up
// sequence (settings, document templates, main frame, sound device, the file to open, the tool
// windows left open) and the shut-down (device settings and settings written, device deleted).
// Its progress and status calls forward to the main frame's status service (engine/ShellStatus.h)
// and to a CProgress2Dlg. Everything here runs on the GUI thread.
//
// `theApp` points at the application object alive now: main builds one after the QApplication,
// a test builds its own; null when none exists.
#pragma once
#include "OvGlobals.h"
#include "TempFileCleaner.h"
#include "engine/SoundIO.h"
#include "platform/ui/UiApp.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CAppDocumentServices;
class CMainFrame;
struct MainFrameServices;
class CPreferencesSheet;
class CProgress2Dlg;
class CSplashWnd;
class CAppTuneLibraryServices;
class QUrl;

class CWavorApp : public UiApp {
public:
    // What the start-up takes from outside the settings.
    struct StartOptions {
        QStringList arguments;  // the command line after the program name
    };

    CWavorApp();
    ~CWavorApp() override;  // deletes the sound device and the progress dialog when left open

    // Start-up as a whole; false when the main frame cannot be made (the program then ends).
    bool InitInstance(const StartOptions& options);
    // Shut-down after the main window has closed: device settings, settings, device deleted.
    // Returns the program's exit code (0).
    int ExitInstance();
    // Stores the device settings and the settings as one write of the settings file; nothing is
    // written when they are stored already (the main window's close stores them with its own).
    void StoreExitSettings();
    // "E&xit": stops the transport when it plays or records, deletes the clipboard temp file,
    // then closes the main window (its close handling and the documents' questions follow).
    void OnExit();

    // Reads the program-wide values held outside the settings (after COvGlobals::Load) and judges
    // the temp folder, telling the user when the chosen one gives way.
    void LoadSettings();
    // Writes Wavor / "PreRollBuffs", "DriverTechnology", then the device ids of that driver.
    void SaveDeviceSettings();
    // Replaces the sound device by one made from the current device settings and hands it to
    // the transport. Callers fetch GetSoundIO() anew afterwards.
    void CreateAudioDevice();
    CSoundIO* GetSoundIO() const { return m_pSoundIO.get(); }

    // Keeps the tune database file ("OvTuneDb.xml", case-sensitive) out of the list.
    void AddToRecentFileList(const QString& path) override;

    // Settings accessors.
    int GetAutoSaveDefault() const { return settings::kAutoSaveDefault.Read(); }
    void SetAutoSaveDefault(int value) { settings::kAutoSaveDefault.Write(value); }
    // Single-file mode is the cut list mode: new documents open in fast edit.
    bool IsSingleFileMode() const { return settings::kSingleFileMode.Read(); }
    void SetSingleFileMode(bool on) { settings::kSingleFileMode.Write(on); }
    // Stores the level meter scale; the meter bar, once it exists, reads it when it repaints.
    void SetVuScale(int scale);
    QString GetPresetFolder() const { return settings::kPresetPath.Read(); }
    // Writes Wavor / "PresetPath" at once.
    void SetPresetFolder(const QString& folder) { settings::kPresetPath.Write(folder); }

    // Progress and status: forwarded to the main frame's status service.
    void SetStatusText(const QString& text);
    void SetStatusTextId(int stringId);
    void BeginStatusProgress(long long begin, long long end);
    void SetStatusProgress(long long position);
    void EndStatusProgress();
    bool IsStatusProgressActive() const;
    // The application progress dialog (one at a time, owned by the main window).
    void OpenProgressDlg(int begin, int end);
    void SetProgressDlgText(const QString& text);
    int SetProgressDlgPos(int position);
    void CloseProgressDlg();
    void EnableProgressCancel(bool enable);
    void SetProgressCloseCaption();

    // The tip of the day at start-up (only when the command line allows the splash).
    void ShowTipAtStartup();
    // The takes and unsaved results that programs which ended left (found by the start-up
    // clean-up), offered in the recovery window once the main window is on the screen. False
    // when there was nothing to offer.
    bool OfferRecoverableTempFiles();

    // Application commands (WavorAppCommands.cpp) ------------------------------------------
    // File > Open: the chosen files in order, through OpenConverted, stopping at the first
    // that does not open; the chosen file type is stored as Wavor / "LastOpenType" (see
    // OpenFileTypes).
    void OnFileOpen();
    // The one open route of the command line, a second start, a drop and File > Open: the
    // path made absolute; MP3, AIFF and WMA converted beside it (never over an existing
    // wave); a compressed wave offered for conversion; then opened as a document and stored
    // as "LastPath". 0 when opened, 1 when not (reported).
    int OpenConverted(const QString& path);
    // The extensions (lower case, no dot) of the files the program opens as audio: the audio
    // template's and those converted to a wave first. Needs no application object.
    static QStringList AudioFileExtensions();
    // The same with the video document's: every kind of file File > Open opens.
    static QStringList OpenedFileExtensions();
    // File > Open's file types in the order it lists them, the first of every type it opens.
    // "LastOpenType" stores each as it did before that first type came (Wave File 0 ... All
    // files 5); the first type is stored as kOpenAllTypes and is what a first Open shows.
    static const QStringList& OpenFileTypes();
    static constexpr int kOpenAllTypes = 6;
    // Paths that a later start of the program handed over: the window comes forward and
    // each opens as OpenConverted opens it (one that fails is reported, the next still opens).
    void OnHandedOverFiles(const QStringList& paths);
    // "De&lete Files...": asks, then deletes each chosen file with its peak and session
    // files, except files an open document or the clipboard uses (listed in a message).
    void OnDeleteFiles();
    // "&Record File...": opens the record window when it is not open.
    void OnRecordFile();
    // "Ma&ke Waves...": the signal generator, modal; after OK its file opens as a document.
    void OnMakeWaves();
    // Deletes as above without asking; returns the refused paths.
    QStringList DeleteFilesNotInUse(const QStringList& paths);
    // Open documents' sources, destinations and undo steps' copies, and the clipboard's wave.
    QStringList FilesInUse() const;
    // Whether the path names one of FilesInUse (compared by canonical path).
    bool IsFileInUse(const QString& path) const;
    // The Preferences sheet, at a page (0..7) or the first (-1); the dialog's result.
    int ShowPreferences(int startPage);
    // Help: a topic's page, or the page of a help context (HelpTopics.h).
    void HtmlHelp(int topic);
    // Opens an address in the desktop's browser; false, after telling the user, when none starts.
    static bool OpenInBrowser(const QUrl& url);
    void HelpForContext(unsigned context);

    // Test seams for the modal dialogs of the commands above; empty = the real dialog. A file
    // type goes in and out as "LastOpenType" stores it.
    std::function<bool(QStringList& paths, int& filterIndex)> m_chooseFilesToOpen;
    std::function<bool(QStringList& paths)> m_chooseFilesToDelete;
    std::function<int(CPreferencesSheet& sheet)> m_runPreferencesSheet;

    CMainFrame* GetMainFrame() const;
    // The splash flag the command line gave (false after a splash-suppressing switch).
    bool CommandLineShowsSplash() const { return m_bCommandLineSplash; }

    COvGlobals m_Globals;
    std::unique_ptr<CSoundIO> m_pSoundIO;    // the current device; null until CreateAudioDevice
    QPointer<CProgress2Dlg> m_pProgressDlg;  // the open progress dialog or null
    bool m_bStatusProgressActive = false;    // between Begin- and EndStatusProgress

private:
    void RegisterAppCommands();
    bool ChooseFilesToOpen(QStringList& paths, int& filterIndex);
    bool ChooseFilesToDelete(QStringList& paths);
    bool OfferCompressedConversion(const QString& path, QString& openPath);
    void RegisterTemplates();

    bool CreateMainFrame();
    void InstallMainFrameServices(CMainFrame& frame);
    // The record window's and timed recording's hooks, and the record window's device list.
    void InstallRecordingHooks(MainFrameServices& hooks);
    // The burner windows' commands, their service and the drops on them (WavorAppBurners.cpp).
    void InstallBurners(CMainFrame& frame, MainFrameServices& hooks);
    // Stops the timer thread and closes the record window (shut-down).
    static void EndRecording();
    // The filter windows' factory and run driver, installed with the main frame.
    void InstallFilterWindows(CMainFrame& frame);
    static void UninstallFilterWindows();
    void ReopenToolWindows();
    void ReopenLastEdited();
    void RemoveLeftoverTempFiles();
    void WarnWhenTempFolderMissing();
    void RouteToMainFrame(unsigned commandId);
    void ReleaseSoundDevice();
    // A device of the kind the driver setting names, on the stored devices.
    std::unique_ptr<CSoundIO> MakeSoundDevice() const;
    // Ends a running playback (Stop) or capture (StopCapture, which closes the take file).
    static void StopTransport();

    bool m_bCommandLineSplash = true;
    QList<RecoverableTempFile> m_recoverable;  // found at start, offered after the first paint
    std::unique_ptr<CAppDocumentServices> m_documentShell;        // installed while this app exists
    std::unique_ptr<CAppTuneLibraryServices> m_tuneLibraryShell;  // likewise
};

extern CWavorApp* theApp;

// The temp wave holding the last audio Copy; empty at start. Exit deletes the file.
extern QString g_strClipboardFile;
// Window message number registered for the extended list header's reorder notice.
extern const unsigned g_uHeaderReorderMsg;
