// library/XmlPlayList.h — CXMLPlayList, a named ordered list of full file paths kept as one XML
// file "<library folder>/OVplaylists/<name>.xml" (the folder is found whatever the case of its
// name; Save creates "OVplaylists", with the library folder and its parents, when none exists).
// Imports XML playlists, wave lists (.wls), M3U/M3U8 files and cue sheets; exports a cue sheet
// or an M3U/M3U8 list that other programs read (UTF-8, LF line ends, texts in quotes) or a
// tab-separated table with CR LF line ends. Files are written whole beside the old one and
// renamed over it; a name holding "/" or NUL (or "." / "..") is refused by every file
// operation. Built for one operation and dropped.
#pragma once
#include "TuneRecord.h"

#include <QDir>
#include <QString>
#include <QStringList>

class CXMLPlayList {
public:
    static constexpr const char* kFolderName = "OVplaylists";
    // The header text of a wave list, NUL included (29 bytes).
    static constexpr char kWaveListHeader[] = "Wavor WaveList Ver 1.00 1997";
    static constexpr int kWaveListHeaderBytes = 192;
    static constexpr int kWaveListRecordBytes = 524;

    CXMLPlayList();
    virtual ~CXMLPlayList();

    void SetLibraryFolder(const QString& folder);
    const QString& LibraryFolder() const { return m_libraryFolder; }
    void ClearName() { m_name.clear(); }
    const QString& Name() const { return m_name; }
    // Appends the record's full path.
    void AddTune(const TUNERECORD& record);

    bool Save(const QString& name);
    bool LoadByName(const QString& name);
    bool LoadFile(const QString& path);
    // 0 when deleted, -1 when not.
    int Delete(const QString& name);
    // Non-zero when the file of the old name now has the new name; never replaces a playlist.
    int Rename(const QString& oldName, const QString& newName);
    // By extension: "xml" loads (false on failure), "wls" 1 / 0, "m3u", "m3u8" and "cue"
    // true / false, others 0. Unreadable wave lists, M3U and cue files show message 186.
    int Import(const QString& path);
    // What Export writes; ExportFormatOf picks it by the file's extension (ignoring case):
    // "cue", "m3u", "m3u8", and the table for any other.
    enum class ExportFormat { CueSheet, M3u, M3u8, Table };
    static ExportFormat ExportFormatOf(const QString& path);
    // 0 written; a cue sheet that cannot be created shows 32954 and gives 1, a table 405 and -1.
    // An M3U list that cannot be created shows its own message and gives 1; so does an entry
    // that the format cannot hold (a line end; a '"' in a cue sheet's FILE) and a cue sheet of
    // more than 99 tracks, and then nothing is written.
    int Export(const QString& path, ExportFormat format);
    int Export(const QString& path, bool asCueSheet)
    {
        return Export(path, asCueSheet ? ExportFormat::CueSheet : ExportFormat::Table);
    }

    // The folder of the playlist files (an existing one whatever its letter case, else the
    // one Save makes), and the file of a name; empty when the name is refused.
    QString PlaylistFolder() const;
    QString PlaylistPath(const QString& name) const;
    static bool IsValidName(const QString& name);

    const QStringList& Entries() const { return m_entries; }
    QStringList& Entries() { return m_entries; }

private:
    // The one rule of every list format's entries: blank ones are dropped, the others become
    // full, clean paths, a relative one taken in the list's folder.
    void AppendEntry(const QDir& folder, const QString& entry);
    bool ReadWaveList(const QString& path, int& result);
    // A list of text lines (M3U, cue sheet): entryOf gives the entry a line names, without
    // its leading blanks, or an empty text for a line that names none.
    bool ReadTextList(const QString& path, QString (*entryOf)(const QString& line));
    int ExportCueSheet(const QString& path) const;
    int ExportM3u(const QString& path) const;
    int ExportTable(const QString& path) const;

    QStringList m_entries;
    QString m_libraryFolder;
    QString m_name;
};
