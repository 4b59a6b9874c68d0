// library/TuneDb.h — CTuneDb, the tune library in memory: every tune of the library, the copies
// of the playlist being shown, and the view index through which the track list shows its rows.
// Loads and saves the database file "OvTuneDb.xml" (a new file renamed over the old; the old
// one, when larger than 400 bytes, becomes "<name>.bak.xml" only once the new one is whole),
// sorts and filters the view, adds files and folders with their information and tags, and
// writes edited tags back. GUI thread only: a folder scan pumps events and checks g_bAbort.
//
// Paths are compared exactly (Linux names are case-sensitive); texts in sorting and search
// ignore case. Every path is made absolute and clean where it enters.
#pragma once
#include "TuneDbSettings.h"
#include "TuneRecord.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CXMLPlayList;

// What a folder scan shows while it runs: the folder being listed. The window behind it may
// be closed by its own Cancel (which raises g_bAbort); calls after that do nothing.
class IFolderScanProgress {
public:
    virtual ~IFolderScanProgress() = default;
    virtual void SetFolder(const QString& text) = 0;
};
using FolderScanProgressFactory = std::function<std::unique_ptr<IFolderScanProgress>()>;

class CTuneDb {
public:
    static constexpr int kSearchFlags = 8;
    static constexpr const char* kFileName = "OvTuneDb.xml";

    CTuneDb();
    ~CTuneDb();
    CTuneDb(const CTuneDb&) = delete;  // the active records point into the object
    CTuneDb& operator=(const CTuneDb&) = delete;

    // The settings are the program's current ones (CurrentTuneDbSettings), read where each
    // operation needs them, unless fixed for this database (tools and tests).
    void SetSettings(const TuneDbSettings& settings) { m_fixedSettings = settings; }
    TuneDbSettings Settings() const;
    // Makes the progress window of ScanFolder (none: the scan runs without one).
    void SetProgressFactory(FolderScanProgressFactory factory)
    {
        m_progressFactory = std::move(factory);
    }

    // The database file of a library folder: "<folder>/OvTuneDb.xml", one '/' between them
    // whether the folder ends in '/' or not; absolute and clean.
    static QString DatabasePathIn(const QString& folder);

    // The database file. Load returns the number of library records (0 when nothing loaded);
    // Save makes the file's folder (with its parents) when it is missing; false when the file
    // could not be written whole (database and backup then stay), with the system's reason (an
    // errno value) in *error when given.
    int Load(const QString& path);
    bool Save(const QString& path, int* error = nullptr);
    // The last Load found a file it did not load (unreadable, ill-formed, another version);
    // such a file must never be written over.
    bool LoadRefusedFile() const { return m_bLoadRefused; }

    // Rows and records.
    const TUNERECORD& RecordAt(int row) const;
    int Append(const TUNERECORD& record);
    int InsertAt(const TUNERECORD& record, int row);
    int EraseAt(int row);
    // Stores the record and writes its tags into the file; the fields in keepTags (TagField bits)
    // stay in the file as they are.
    void UpdateAt(int row, const TUNERECORD& record, unsigned keepTags = 0);
    bool IsDuplicate(const TUNERECORD& record) const;
    int GetRecordCount() const { return int(m_Library.size()); }
    int GetRowCount() const { return int(m_Index.size()); }

    // Views.
    void SortByColumn(int column, int ascending);
    void SetSearchFlags(const std::array<int32_t, kSearchFlags>& flags) { m_SearchIn = flags; }
    int Search(const QString& text);
    int ShowAll();
    int ShowRecentlyAdded(int count);
    int ShowPlaylist(const CXMLPlayList& playlist);
    bool IsPlaylistShown() const { return m_pActive == &m_Playlist; }
    int SavePlaylist(const QString& name);

    // Adding tunes and tags.
    int AddFile(const QString& path, bool testDuplicates);
    void AddFolder(const QString& folder, bool recurse, bool testDuplicates);
    int ScanFolder(const QString& folder, bool recurse, bool testDuplicates);
    bool ReadFileInfo(TUNERECORD& record);
    static void ApplyFolderTags(TUNERECORD& record, const QString& fieldCodes,
                                const QString& enableFlags);
    // Tag fields, as bits of a keep mask. MP3 files hold no disc number: kTagDisc matters to
    // WMA files alone.
    enum TagField : unsigned {
        kTagTitle = 1,
        kTagArtist = 2,
        kTagAlbum = 4,
        kTagGenre = 8,
        kTagYear = 16,
        kTagTrack = 32,
        kTagDisc = 64
    };
    bool WriteTags(const TUNERECORD& record, unsigned keepTags = 0);

    // Read access for the views and tests.
    const std::vector<TUNERECORD>& Library() const { return m_Library; }
    const std::vector<TUNERECORD>& Active() const { return *m_pActive; }
    const std::vector<uint32_t>& Index() const { return m_Index; }
    const QString& DatabasePath() const { return m_strPath; }
    int SortColumn() const { return m_nSortCol; }
    int SortDirection() const { return m_nSortDir; }

private:
    // The database file's whole text.
    std::string DocumentText() const;
    int WriteFile(const QString& path);  // Save: 0, or the system's reason
    enum class ViewRule { Search, RecentlyAdded };
    void RebuildIndex();
    void AddFolderEntries(const QString& folder, bool recurse, bool testDuplicates,
                          std::vector<QString>& visited);
    bool AcceptsType(const QString& extension) const;
    void ReadWavInfo(TUNERECORD& record);
    void ReadMp3Info(TUNERECORD& record);
    void ReadWmaInfo(TUNERECORD& record);

    std::vector<TUNERECORD> m_Library;
    std::vector<uint32_t> m_Index;
    std::vector<TUNERECORD> m_Playlist;
    std::vector<TUNERECORD>* m_pActive = &m_Library;
    bool m_bUseTags = true;
    int m_nUseDirTags = 0;
    QString m_strPath;
    bool m_bLoadRefused = false;
    QString m_strSearch;
    int m_nSortCol = 0;
    int m_nSortDir = 0;
    std::array<int32_t, kSearchFlags> m_SearchIn{1, 1, 1, 1, 1, 1, 1, 1};
    IFolderScanProgress* m_pProgress = nullptr;  // set while ScanFolder runs

    std::optional<TuneDbSettings> m_fixedSettings;
    FolderScanProgressFactory m_progressFactory;
    ViewRule m_viewRule = ViewRule::Search;
    int m_recentCount = 0;
    TUNERECORD m_empty;  // what RecordAt answers for no record
};
