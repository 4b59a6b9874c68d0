// library/PlaylistNames.cpp — playlist names: listing, free names, renaming.
#include "PlaylistNames.h"

#include "XmlPlayList.h"

#include "engine/PathHelpers.h"
#include "engine/TempNames.h"

#include <QDir>
#include <QFileInfo>

QStringList PlaylistNamesIn(const CXMLPlayList& playlist)
{
    QStringList names;
    const QString folder = playlist.PlaylistFolder();
    if (folder.isEmpty()) return names;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) names.append(file.completeBaseName());
    return names;
}

QString FreePlaylistName(const CXMLPlayList& playlist, const QString& wanted)
{
    const QString path = playlist.PlaylistPath(wanted);
    if (path.isEmpty()) return {};
    const QStringList taken = PlaylistNamesIn(playlist);
    if (!taken.contains(wanted, Qt::CaseInsensitive)) return wanted;
    // MakeUniqueFileName finds names free as files are (exactly); a name taken in another
    // letter case sends the search on from the number after it.
    for (int lowest = 1; lowest <= kMaxNameNumber; ++lowest) {
        const QString numbered = MakeUniqueFileName(path, lowest);
        if (numbered.isEmpty()) return {};
        const QString name = FileTitleOf(numbered);
        if (!taken.contains(name, Qt::CaseInsensitive)) return name;
    }
    return {};
}

int RenamePlaylistFile(const QString& libraryFolder, const QString& oldName, const QString& newName)
{
    CXMLPlayList files;
    files.SetLibraryFolder(libraryFolder);
    if (files.Rename(oldName, newName) == 0) return 0;
    CXMLPlayList renamed;
    renamed.SetLibraryFolder(libraryFolder);
    if (renamed.LoadByName(newName)) renamed.Save(newName);
    return 1;
}
