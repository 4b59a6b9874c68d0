// library/TuneDb.cpp — CTuneDb: the records, the rows of the view index and their edits.
#include "TuneDb.h"

CTuneDb::CTuneDb() = default;
CTuneDb::~CTuneDb() = default;

TuneDbSettings CTuneDb::Settings() const
{
    return m_fixedSettings ? *m_fixedSettings : CurrentTuneDbSettings();
}

const TUNERECORD& CTuneDb::RecordAt(int row) const
{
    if (m_Index.empty() || m_pActive->empty()) return m_empty;
    if (row < 0) row = 0;
    const size_t r = std::min(size_t(row), m_Index.size() - 1);
    const size_t position = m_Index[r];
    return position < m_pActive->size() ? (*m_pActive)[position] : m_empty;
}

int CTuneDb::Append(const TUNERECORD& record)
{
    m_pActive->push_back(record);
    m_Index.push_back(uint32_t(m_pActive->size() - 1));
    return int(m_pActive->size());
}

int CTuneDb::InsertAt(const TUNERECORD& record, int row)
{
    if (row < 0 || row >= GetRowCount()) {
        Append(record);
        return GetRowCount();
    }
    const size_t position = m_Index[size_t(row)];
    m_pActive->insert(m_pActive->begin() + std::ptrdiff_t(position), record);
    RebuildIndex();
    return GetRowCount();
}

int CTuneDb::EraseAt(int row)
{
    if (row < 0 || row >= GetRowCount()) return GetRowCount();
    const size_t position = m_Index[size_t(row)];
    if (position < m_pActive->size())
        m_pActive->erase(m_pActive->begin() + std::ptrdiff_t(position));
    RebuildIndex();
    return GetRowCount();
}

// The rows again by the rule of the view being shown: the search (an empty text shows every
// active record in storage order) or the newest records (the library is already in order).
void CTuneDb::RebuildIndex()
{
    if (m_viewRule == ViewRule::RecentlyAdded && !IsPlaylistShown()) {
        m_Index.clear();
        const size_t rows = std::min(size_t(std::max(m_recentCount, 0)), m_Library.size());
        for (size_t i = 0; i < rows; ++i) m_Index.push_back(uint32_t(i));
        return;
    }
    Search(m_strSearch);
}

void CTuneDb::UpdateAt(int row, const TUNERECORD& record, unsigned keepTags)
{
    if (row < 0 || row >= GetRowCount()) return;
    const size_t position = m_Index[size_t(row)];
    if (position >= m_pActive->size()) return;
    if (IsPlaylistShown()) {
        // The row is a copy in the playlist: the library record is found by its file.
        const TUNERECORD shown = m_Playlist[position];
        m_Playlist[position] = record;
        for (TUNERECORD& r : m_Library)
            if (r.Path == shown.Path && r.FileName == shown.FileName) {
                r = record;
                break;
            }
    } else {
        m_Library[position] = record;
    }
    WriteTags(record, keepTags);
}

bool CTuneDb::IsDuplicate(const TUNERECORD& record) const
{
    for (const TUNERECORD& r : m_Library)
        if (r.Path == record.Path && r.FileName == record.FileName) return true;
    return false;
}
