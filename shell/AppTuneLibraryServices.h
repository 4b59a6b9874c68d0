// shell/AppTuneLibraryServices.h — the program's side of the tune library window: the host services
// it calls (status line, preferences, opening a track, the audio CD burner and the batch editor
// with the library's tracks and playlists, the tune-library-open flag) and its preferences page
// in slot 7.
#pragma once
#include "dialogs/library/TuneLibraryServices.h"

class CWavorApp;

class CAppTuneLibraryServices final : public ITuneLibraryServices {
public:
    explicit CAppTuneLibraryServices(CWavorApp& app) : m_app(app) {}

    // Installs this host and registers the preferences page.
    void Install();
    void Uninstall();

    // ITuneLibraryServices
    void SetStatusTextId(int stringId) override;
    int ShowPreferences(int startPage) override;
    void OpenConverted(const QString& path) override;
    void BurnTracks(const std::vector<LibraryDragTrack>& tracks) override;
    void BatchProcessPlaylist(const QString& name) override;
    QWidget* MainWindow() override;
    void SetTuneLibraryOpen(bool open) override;

private:
    CWavorApp& m_app;
};
