// discs/burn/BurnerServices.h — what the burner windows need of the application shell above them:
// the program's "CDBurn" settings, the application's progress dialog, the chime
// and the debug window. The shell installs its implementation at start-up; without one the
// settings are the defaults and nothing shows. GUI thread only.
#pragma once
#include <QString>

struct BurnSettings {
    int speedIndex = 2;     // index into the drive's write speeds
    int recordingMode = 2;  // 0 disc-at-once, 1 session-at-once, 2 track-at-once
    bool writeCdText = false;
    bool powerCalibration = true;
    double gapSeconds = 2.0;  // 0..20
    QString lastPath;         // "CDBurn"/"LastPath"
    int interfaceType = 2;    // "DataBurner"/"Interface"
};

class IBurnerServices {
public:
    virtual ~IBurnerServices() = default;
    virtual BurnSettings Settings() { return m_settings; }
    virtual void StoreSettings(const BurnSettings& s) { m_settings = s; }
    virtual void OpenProgressDlg(int /*begin*/, int /*end*/, const QString& /*text*/,
                                 bool /*cancel*/)
    {
    }
    virtual void SetProgressDlgText(const QString& /*text*/) {}
    // Moves the dialog and dispatches pending events (its Cancel sets g_bAbort).
    virtual void SetProgressDlgPos(int /*position*/) {}
    virtual void CloseProgressDlg() {}
    virtual void PlayChime() {}
    virtual void AddDebugText(const QString& /*text*/) {}
    // The tune library's root folder ("%s/OVPlayLists" holds its playlists).
    virtual QString LibraryRoot() { return {}; }

private:
    BurnSettings m_settings;
};

// Installs the shell's implementation (not owned; null restores the default).
IBurnerServices* SetBurnerServices(IBurnerServices* shell);
IBurnerServices& BurnerServices();
