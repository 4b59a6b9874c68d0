// library/TuneDbAdd.cpp — adding tunes: one file or a folder tree, with the file's information
// (WAV and MP3 through wavefile::GetFileInfo, WMA through FFmpeg and TagLib), its tags (ID3
// through CId3TagFile, WMA attributes through TagLib) and, where tags leave fields empty, the
// names of the folders above it; and writing edited tags back.
#include "TuneDb.h"

#include "WmaTagFile.h"

#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/SystemInfo.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/Id3TagFile.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString CleanAbsolute(const QString& path)
{
    return AbsoluteCleanPath(path);
}

int64_t Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The four name names of a file: its title, then the folders above it, innermost first. The
// root folder has no name: its slot, and every slot above it, is empty.
std::array<QString, 4> NameSlots(const TUNERECORD& r)
{
    std::array<QString, 4> names;
    names[0] = StripExtension(r.FileName);
    QString folder = r.Path;
    for (size_t k = 1; k < names.size(); ++k) {
        if (folder.isEmpty() || folder == QLatin1String("/")) break;
        names[k] = LastFolderOf(folder);
        folder = ParentFolderOf(folder);
    }
    return names;
}

QString* FieldOfCode(TUNERECORD& r, QChar code)
{
    switch (code.unicode()) {
        case '0':
            return &r.Title;
        case '1':
            return &r.Album;
        case '2':
            return &r.Artist;
        case '3':
            return &r.Genre;
        default:
            return nullptr;
    }
}

struct WaveInfo {
    int bits = 0;
    int rate = 0;
    double seconds = 0;
};

bool ReadWaveInfo(const QString& path, WaveInfo& info)
{
    uint32_t dataBytes = 0;
    int channels = 0;
    return wavefile::GetFileInfo(path, dataBytes, channels, info.rate, nullptr, &info.bits, true,
                                 &info.seconds, nullptr) == 0;
}

void TakeWaveInfo(const QString& path, TUNERECORD& r)
{
    WaveInfo info;
    if (!ReadWaveInfo(path, info)) return;
    r.Bits = info.bits;
    r.SampleRate = info.rate;
    r.Length = int64_t(info.seconds);
}

}  // namespace

bool CTuneDb::AcceptsType(const QString& extension) const
{
    return extension == QLatin1String("mp3") || extension == QLatin1String("wav") ||
           extension == QLatin1String("wma");
}

int CTuneDb::AddFile(const QString& path, bool testDuplicates)
{
    const QString full = CleanAbsolute(path);
    TUNERECORD r;
    r.Clear();
    r.Path = ParentFolderOf(full);
    r.FileName = FileNameOf(full);
    const QFileInfo info(full);
    if (!info.exists()) {
        const TuneDbSettings settings = Settings();
        ApplyFolderTags(r, settings.fmtList, settings.fmtCheck);
        r.Title = LoadStringId(kStringFileNotFound);
        return Append(r);
    }
    if (testDuplicates && IsDuplicate(r)) return int(m_pActive->size());
    r.FileSize = info.size();
    r.Added = Now();
    r.Modified = info.lastModified().toSecsSinceEpoch();
    const QString extension = FileExtensionOf(r.FileName).toLower();
    if (!AcceptsType(extension)) return int(m_pActive->size());
    r.Type = extension;
    ReadFileInfo(r);
    return Append(r);
}

void CTuneDb::AddFolder(const QString& folder, bool recurse, bool testDuplicates)
{
    std::vector<QString> visited;
    AddFolderEntries(CleanAbsolute(folder), recurse, testDuplicates, visited);
}

void CTuneDb::AddFolderEntries(const QString& folder, bool recurse, bool testDuplicates,
                               std::vector<QString>& visited)
{
    // Each real folder is listed once, so a symbolic link back up the tree ends the descent.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || std::find(visited.begin(), visited.end(), real) != visited.end()) return;
    visited.push_back(real);
    // Folders and regular files only: a named pipe or a device among the files would block or
    // never end the tag reading.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (entries.isEmpty()) return;
    if (m_pProgress) m_pProgress->SetFolder(JoinPath(folder, QStringLiteral("*.*")));
    TUNERECORD r;
    for (const QFileInfo& entry : entries) {
        if (g_bAbort) return;
        if (entry.isDir()) {
            if (recurse)
                AddFolderEntries(JoinPath(folder, entry.fileName()), true, testDuplicates, visited);
        } else if (entry.isFile()) {  // a link to a device is no file either
            r.Clear();
            r.Path = folder;
            r.FileName = entry.fileName();
            r.FileSize = entry.size();
            r.Added = Now();
            r.Modified = entry.lastModified().toSecsSinceEpoch();
            const QString extension = FileExtensionOf(r.FileName).toLower();
            if (AcceptsType(extension)) {
                if (testDuplicates && IsDuplicate(r)) continue;
                r.Type = extension;
                ReadFileInfo(r);
                Append(r);
            }
        }
        PumpMessages();
    }
}

int CTuneDb::ScanFolder(const QString& folder, bool recurse, bool testDuplicates)
{
    g_bAbort = 0;
    std::unique_ptr<IFolderScanProgress> progress =
        m_progressFactory ? m_progressFactory() : nullptr;
    m_pProgress = progress.get();
    ShowAll();
    AddFolder(folder, recurse, testDuplicates);
    m_pProgress = nullptr;
    progress.reset();
    return GetRecordCount();
}

bool CTuneDb::ReadFileInfo(TUNERECORD& record)
{
    const TuneDbSettings settings = Settings();
    m_bUseTags = settings.useTagInfo;
    m_nUseDirTags = settings.useDirTagInfo;
    const QString extension = FileExtensionOf(record.FileName).toLower();
    if (extension == QLatin1String("wav"))
        ReadWavInfo(record);
    else if (extension == QLatin1String("mp3"))
        ReadMp3Info(record);
    else if (extension == QLatin1String("wma"))
        ReadWmaInfo(record);
    else
        return false;
    ApplyFolderTags(record, settings.fmtList, settings.fmtCheck);
    if (record.Title.isEmpty()) record.Title = StripExtension(record.FileName);
    record.CapTexts();
    return true;
}

void CTuneDb::ReadWavInfo(TUNERECORD& r)
{
    TakeWaveInfo(r.FullPath(), r);
    r.Type = QStringLiteral("wav");
}

void CTuneDb::ReadMp3Info(TUNERECORD& r)
{
    TakeWaveInfo(r.FullPath(), r);
    r.Type = QStringLiteral("mp3");
    Id3TagTexts tags;
    if (!CId3TagFile::Read(r.FullPath(), tags) || !m_bUseTags) return;
    r.Title = tags.title;
    r.Album = tags.album;
    r.Artist = tags.artist;
    r.Genre = tags.genre;
    if (tags.track > 0) r.TrackNum = tags.track;
    const int year = tags.year.trimmed().left(4).toInt();
    if (year > 0) r.Year = year;
}

void CTuneDb::ReadWmaInfo(TUNERECORD& r)
{
    const QString path = r.FullPath();
    const QFileInfo info(path);
    r.FileSize = info.size();
    r.Modified = info.lastModified().toSecsSinceEpoch();
    WaveInfo wave;
    if (!ReadWaveInfo(path, wave)) return;
    r.Bits = wave.bits;
    r.Type = QStringLiteral("wma");
    ReadWmaAttributes(path, r);
}

void CTuneDb::ApplyFolderTags(TUNERECORD& record, const QString& fieldCodes,
                              const QString& enableFlags)
{
    const std::array<QString, 4> names = NameSlots(record);
    int enabled = 0;
    for (int j = 0; j < 4 && j < enableFlags.size(); ++j)
        if (enableFlags[j] == QLatin1Char('1')) ++enabled;
    int cursor = enabled - 1;
    for (int j = 0; j < 4 && j < enableFlags.size(); ++j) {
        if (enableFlags[j] != QLatin1Char('1')) continue;
        QString* field = j < fieldCodes.size() ? FieldOfCode(record, fieldCodes[j]) : nullptr;
        if (field && field->isEmpty() && cursor >= 0) *field = names[size_t(cursor)];
        --cursor;
    }
}

bool CTuneDb::WriteTags(const TUNERECORD& record, unsigned keepTags)
{
    const QString extension = FileExtensionOf(record.FileName).toLower();
    const QString path = record.FullPath();
    if (extension == QLatin1String("wav")) return true;
    if (extension == QLatin1String("wma")) return WriteWmaAttributes(path, record, keepTags);
    if (extension != QLatin1String("mp3")) return false;
    Id3TagTexts texts;
    texts.title = record.Title;
    texts.album = record.Album;
    texts.artist = record.Artist;
    texts.genre = record.Genre;
    texts.track = (keepTags & kTagTrack) ? 0 : record.TrackNum;
    if (record.Year != 0 && !(keepTags & kTagYear)) texts.year = QString::number(record.Year);
    if (keepTags & kTagTitle) texts.keep |= Id3TagTexts::kKeepTitle;
    if (keepTags & kTagArtist) texts.keep |= Id3TagTexts::kKeepArtist;
    if (keepTags & kTagAlbum) texts.keep |= Id3TagTexts::kKeepAlbum;
    if (keepTags & kTagGenre) texts.keep |= Id3TagTexts::kKeepGenre;
    return CId3TagFile::Write(path, texts);
}
