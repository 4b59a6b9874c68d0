// dialogs/library/OVPlaylistDoc.h — COVPlaylistDoc, the tune library document: names the database
// file ("<RootPath>/OvTuneDb.xml"), holds the database the views show, saves it every time the
// library closes (Retry opens the tune library preferences, Cancel closes without saving),
// imports playlists, and routes the library's menu commands to its two views.
//
// A database file ("OvTuneDb.xml", the library's own or one opened from elsewhere) that exists
// but does not load is never written over: the library opens empty, and before its first save
// that file is renamed to a free name beside it ("OvTuneDb.damaged.xml",
// "OvTuneDb.damaged-2.xml", ...) that no save touches. Any other ".xml" file opened from outside
// that is not a tune database is never taken: a playlist of the library's playlist folder is
// shown in the library (opened, or brought forward), every other file is refused with a message
// and left as it is.
// A close asked for while a folder or import scan runs raises g_bAbort and happens once the
// scan has unwound. GUI thread only.
#pragma once
#include "filters/framework/TuneLibraryLink.h"
#include "library/TuneDb.h"
#include "platform/ui/UiDocument.h"

#include <QPointer>

class CLeftView;
class CProgress3Dlg;
class CRightView;
class CXMLPlayList;

class COVPlaylistDoc : public UiDocument, public ITuneLibrarySelection {
public:
    static constexpr int kTemplateId = 26;
    static constexpr int kPreferencesPage = 7;

    COVPlaylistDoc();
    ~COVPlaylistDoc() override;

    // "<RootPath>/OvTuneDb.xml" with one '/' between them.
    static QString DefaultPathName();
    void SetDefaultPathName();

    // UiDocument
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool SaveModified() override;

    CRightView* GetRightView() const;
    CLeftView* GetLeftView() const;
    CTuneDb& TuneDb() { return m_TuneDb; }

    // ITuneLibrarySelection
    QString GetSelectedTrackPath() const override;

    void SelectPlaylist(const QString& name);
    void ShowPlaylist(const QString& name);
    void ShowAllSongs();
    void ShowRecentlyAdded();
    void SelectAllSongs();
    void AddSelectionToPlaylist(const QString& name);
    void RefreshLibraryTree();

    // Writes the database to `path`, first setting a refused file at that path aside; false
    // with the system's reason (an errno value) in *error when given.
    bool SaveDatabase(const QString& path, int* error = nullptr);
    // Where a refused database was set aside (empty: none was).
    const QString& SetAsidePath() const { return m_strSetAside; }

    // Scans (folder adds, playlist imports) bracket themselves with these; a close that came
    // during a scan runs once the last one has ended.
    void BeginScan() { ++m_nScanDepth; }
    void EndScan();
    bool IsScanRunning() const { return m_nScanDepth > 0; }
    bool CloseRequested() const { return m_bCloseAfterScan; }

    // Playlist import (commands 33110 and 33123), and the folder import it runs.
    void OnImportPlaylist();
    void ImportFolder(const QString& folder, bool recurse);

private:
    void RegisterCommands();
    void RegisterPlaybackCommands();
    bool SetRefusedFileAside();
    // A file opened from outside that is not a tune database (see above).
    void OpenForeignFile(const QString& file);
    // Shows the named playlist in the library document: another one already open, else one
    // opened as Open Tune Library does.
    void ShowInLibrary(const QString& playlist);
    void ImportFiles(const QStringList& files);

    CTuneDb m_TuneDb;
    QString m_strRefusedFile;  // a database file that did not load; never written over
    QString m_strSetAside;
    QPointer<CProgress3Dlg> m_pImportProgress;  // only during an import scan
    int m_nScanDepth = 0;
    bool m_bCloseAfterScan = false;
};

// The user's music folder, else the home folder.
QString MyMusicFolder();
