// library/TuneDbViews.cpp — the views of the database: sorting the active records by a list
// column, the search filter, the newest tunes and the tracks of one playlist.
#include "TuneDb.h"

#include "XmlPlayList.h"

#include "engine/PathHelpers.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>

namespace {

constexpr int kLastSortColumn = 9;  // Modified Date; any higher column sorts by it
constexpr int kStoredSortColumn = 8;

int CompareText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

template <typename T>
int CompareNumber(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The key comparison of a list column (0 Title ... 9 Modified Date).
int CompareByColumn(const TUNERECORD& a, const TUNERECORD& b, int column)
{
    switch (column) {
        case 0:
            return CompareText(a.Title, b.Title);
        case 1:
            return CompareText(a.Artist, b.Artist);
        case 2:
            return CompareText(a.Album, b.Album);
        case 3:
            return CompareText(a.Genre, b.Genre);
        case 4:
            return CompareText(a.FileName, b.FileName);
        case 5:
            return CompareText(a.Path, b.Path);
        case 6:
            return CompareNumber(a.TrackNum, b.TrackNum);
        case 7:
            return CompareNumber(a.Length, b.Length);
        case 8:
            return CompareText(a.Type, b.Type);
        default:
            return CompareNumber(a.Modified, b.Modified);
    }
}

}  // namespace

void CTuneDb::SortByColumn(int column, int ascending)
{
    if (column >= 0) {
        column = std::min(column, kLastSortColumn);
        // Records with equal keys keep no defined order (an unstable sort, as the view has
        // always had).
        std::sort(m_pActive->begin(), m_pActive->end(),
                  [column, ascending](const TUNERECORD& a, const TUNERECORD& b) {
                      const int c = CompareByColumn(a, b, column);
                      return ascending ? c < 0 : c > 0;
                  });
    }
    m_nSortCol = kStoredSortColumn;
    m_nSortDir = ascending ? 1 : 0;
    Search(m_strSearch);
}

int CTuneDb::Search(const QString& text)
{
    m_strSearch = text;
    m_viewRule = ViewRule::Search;
    m_Index.clear();
    const std::vector<TUNERECORD>& active = *m_pActive;
    if (text.isEmpty()) {
        for (size_t i = 0; i < active.size(); ++i) m_Index.push_back(uint32_t(i));
        return GetRowCount();
    }
    // Flag k guards list column k: 0 Title, 1 Artist, 2 Album, 3 Genre (the list fills the
    // flags from the visibility of its columns).
    for (size_t i = 0; i < active.size(); ++i) {
        const TUNERECORD& r = active[i];
        const QString* fields[] = {&r.Title, &r.Artist, &r.Album, &r.Genre};
        for (int k = 0; k < 4; ++k)
            if (m_SearchIn[size_t(k)] && fields[k]->contains(text, Qt::CaseInsensitive)) {
                m_Index.push_back(uint32_t(i));
                break;
            }
    }
    return GetRowCount();
}

int CTuneDb::ShowAll()
{
    m_pActive = &m_Library;
    return Search(QString());
}

int CTuneDb::ShowRecentlyAdded(int count)
{
    m_pActive = &m_Library;
    std::sort(m_Library.begin(), m_Library.end(),
              [](const TUNERECORD& a, const TUNERECORD& b) { return a.Added > b.Added; });
    m_viewRule = ViewRule::RecentlyAdded;
    m_recentCount = count;
    RebuildIndex();
    return GetRowCount();
}

int CTuneDb::ShowPlaylist(const CXMLPlayList& playlist)
{
    m_Index.clear();
    m_Playlist.clear();
    m_pActive = &m_Library;
    for (const QString& entry : playlist.Entries()) {
        const QString folder = ParentFolderOf(entry);
        const QString name = FileNameOf(entry);
        const auto found = std::find_if(
            m_Library.begin(), m_Library.end(),
            [&](const TUNERECORD& r) { return r.Path == folder && r.FileName == name; });
        if (found != m_Library.end()) {
            m_Playlist.push_back(*found);
            continue;
        }
        // A type the library does not take adds nothing and is left out of the view.
        const size_t before = m_Library.size();
        AddFile(entry, false);
        if (m_Library.size() > before) m_Playlist.push_back(m_Library.back());
    }
    m_pActive = &m_Playlist;
    return Search(QString());
}

int CTuneDb::SavePlaylist(const QString& name)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(Settings().rootPath);
    for (const TUNERECORD& r : *m_pActive) playlist.AddTune(r);
    if (!playlist.Save(name)) {
        ShowMessageId(kStringPlaylistSaveFailed);
        return 1;
    }
    return 0;
}
