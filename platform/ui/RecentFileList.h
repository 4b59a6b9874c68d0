// platform/ui/RecentFileList.h — the recent-file list: at most Capacity() paths, newest first,
// kept in the settings in section "Recent File List" as values "File1" (newest) .. "FileN".
// Paths are stored absolute and cleaned; two entries are the same file when their absolute paths
// are equal (exact comparison: file names are case-sensitive here).
#pragma once
#include <QString>
#include <QStringList>

class RecentFileList {
public:
    explicit RecentFileList(int capacity = 4);

    // Puts the path at the top; an equal entry moves up instead of doubling; the oldest entry
    // beyond the capacity drops off. An empty path is ignored.
    void Add(const QString& path);
    // Removes entry `index` (0 = newest); out-of-range indexes are ignored.
    void Remove(int index);

    int Capacity() const { return m_capacity; }
    int Count() const { return static_cast<int>(m_paths.size()); }
    // Entry `index`, or an empty string when out of range.
    QString At(int index) const;
    const QStringList& Paths() const { return m_paths; }

    // Reads the entries from the settings (empty values skipped, at most the capacity).
    void Load();
    // Writes every entry and removes the values of the slots left empty.
    void Save() const;

private:
    int m_capacity;
    QStringList m_paths;
};
