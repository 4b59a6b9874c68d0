// platform/ui/RecentFileList.cpp
#include "RecentFileList.h"

#include "platform/profile/Profile.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Holds recent paths in memory and copies them to and from numbered profile entries. Add and
// Remove change only the memory; Save has to run before the settings show it.
const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

RecentFileList::RecentFileList(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty()) return;
    const QString absolute = AbsoluteCleanPath(path);
    // Removing before prepending is what moves a known path up: adding C to A, B, C gives C, A, B.
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    while (m_paths.size() > m_capacity) m_paths.removeLast();
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size()) m_paths.removeAt(index);
}

QString RecentFileList::At(int index) const
{
    return index >= 0 && index < m_paths.size() ? m_paths.at(index) : QString();
}

void RecentFileList::Load()
{
    m_paths.clear();
    for (int i = 0; i < m_capacity; ++i) {
        const QString path = GetProfileString(kSection, EntryName(i));
        // Gaps close up here: with only File1 and File3 filled, File3 becomes entry 1.
        if (!path.isEmpty() && !m_paths.contains(path)) m_paths.append(path);
    }
}

void RecentFileList::Save() const
{
    // Runs over the capacity, not the count, so stale slots get deleted.
    for (int i = 0; i < m_capacity; ++i) {
        if (i < m_paths.size())
            WriteProfileString(kSection, EntryName(i), m_paths.at(i));
        else
            DeleteProfileValue(kSection, EntryName(i));
    }
}
