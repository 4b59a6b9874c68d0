// library/XmlPlayList.cpp — CXMLPlayList: the playlist files, saving, loading, deleting and
// renaming. Import and export are in PlayListImport.cpp and PlayListExport.cpp.
#include "XmlPlayList.h"

#include "XmlDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

// Until SetLibraryFolder is called, playlists are looked up under the home folder.
CXMLPlayList::CXMLPlayList() : m_libraryFolder(QDir::homePath()) {}

CXMLPlayList::~CXMLPlayList() = default;

void CXMLPlayList::SetLibraryFolder(const QString& folder)
{
    // An empty folder stays empty, since QDir would take it as the working directory. PlaylistPath
    // and Save then refuse every name.
    m_libraryFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void CXMLPlayList::AddTune(const TUNERECORD& record)
{
    m_entries.append(record.FullPath());
}

bool CXMLPlayList::IsValidName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

QString CXMLPlayList::PlaylistFolder() const
{
    if (m_libraryFolder.isEmpty()) return {};
    const QDir library(m_libraryFolder);
    const QString wanted = QLatin1String(kFolderName);
    // The exact spelling wins over other letter cases; otherwise the first folder that matches
    // without regard to case is used. The path returned at the end may not exist yet.
    if (library.exists(wanted)) return library.filePath(wanted);
    const QStringList folders = library.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders)
        if (folder.compare(wanted, Qt::CaseInsensitive) == 0) return library.filePath(folder);
    return library.filePath(wanted);
}

QString CXMLPlayList::PlaylistPath(const QString& name) const
{
    if (!IsValidName(name) || m_libraryFolder.isEmpty()) return {};
    return QDir(PlaylistFolder()).filePath(name + QStringLiteral(".xml"));
}

bool CXMLPlayList::Save(const QString& name)
{
    if (!IsValidName(name) || m_libraryFolder.isEmpty()) return false;
    // Set before anything is written, so Name() gives the new name even when the save fails.
    m_name = name;
    CXmlDoc doc;
    // The return value is not used: a declaration without a root element does not count as
    // well-formed yet.
    doc.SetDocument("<?xml version=\"1.0\"?>");
    doc.AddElement("OVPlaylist", QString(), 0);
    doc.AddElement("Name", name, CXmlDoc::kAddChild);
    doc.AddElement("List", QString(), CXmlDoc::kAddChild);
    // Makes List the current element, so the tunes become its children. The first one opens
    // "<List/>", the later ones follow it in order; with no entries it stays "<List/>".
    doc.EnterElement();
    for (const QString& entry : m_entries) doc.AddElement("Tune", entry, CXmlDoc::kAddChild);
    doc.LeaveElement();

    const QString folder = PlaylistFolder();
    const QFileInfo info(folder);
    if (!info.exists() && !QDir().mkpath(folder)) return false;
    // Fresh QFileInfo objects, because `info` may have cached the state from before mkpath. A
    // plain file with the folder's name fails here, and the folder must be writable since SaveFile
    // creates a new file in it.
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) return false;
    return doc.SaveFile(PlaylistPath(name));
}

bool CXMLPlayList::LoadByName(const QString& name)
{
    const QString path = PlaylistPath(name);
    return !path.isEmpty() && LoadFile(path);
}

// Adds to the entries already held and does not clear them. A file that fails to load leaves the
// name alone; after that the name is cleared and not read from the file. A playlist without a List
// still gives true.
bool CXMLPlayList::LoadFile(const QString& path)
{
    CXmlDoc doc;
    const QFileInfo file(path);
    if (!doc.LoadFile(file.absoluteFilePath())) return false;
    m_name.clear();
    if (!doc.FindElement("OVPlaylist")) return false;
    doc.EnterElement();
    if (doc.FindElement("List"))
        while (doc.FindChildElement("Tune")) AppendEntry(file.absoluteDir(), doc.GetData());
    return true;
}

int CXMLPlayList::Delete(const QString& name)
{
    const QString path = PlaylistPath(name);
    return !path.isEmpty() && QFile::remove(path) ? 0 : -1;
}

// Renames only the file: the Name element inside it and m_name keep their old text.
int CXMLPlayList::Rename(const QString& oldName, const QString& newName)
{
    const QString from = PlaylistPath(oldName);
    const QString to = PlaylistPath(newName);
    if (from.isEmpty() || to.isEmpty()) return 0;
    // renameat2 with RENAME_NOREPLACE refuses an existing target atomically; where the file
    // system lacks it, a hard link does the same (it fails on an existing name).
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 1;
    // An existing target (EEXIST) ends here with both files unchanged. Only a missing flag
    // (EINVAL) or system call (ENOSYS) goes on to the hard link.
    if (errno != EINVAL && errno != ENOSYS) return 0;
    if (::link(a.constData(), b.constData()) != 0) return 0;
    ::unlink(a.constData());
    return 1;
}
