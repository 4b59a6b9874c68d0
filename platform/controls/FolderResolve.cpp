// platform/controls/FolderResolve.cpp — folder picker decisions over the real file system.
#include "FolderResolve.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace {

// The typed text without one trailing '/', unless it is the root.
QString WithoutTrailingSlash(const QString& typed)
{
    if (typed.size() > 1 && typed.endsWith(u'/')) return typed.chopped(1);
    return typed;
}

}  // namespace

QString AbsoluteFolderPath(const QString& typed, const QString& currentFolder)
{
    if (typed.isEmpty()) return AbsoluteCleanPathIn(currentFolder, QStringLiteral("."));
    // "~" and "~/..." are the user's home, as in every other place a path is typed here.
    if (typed == u"~" || typed.startsWith(u"~/"))
        return QDir::cleanPath(QDir::homePath() + typed.mid(1));
    return AbsoluteCleanPathIn(currentFolder, typed);
}

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

FolderAction ResolveOpen(const QString& typed, const QString& currentFolder)
{
    if (typed.isEmpty() || typed == u"/")
        return {FolderAction::NavigateAndClose, AbsoluteFolderPath(typed, currentFolder), {}};
    const QString path = AbsoluteFolderPath(WithoutTrailingSlash(typed), currentFolder);
    const QFileInfo info(path);
    if (info.isDir()) return {FolderAction::NavigateAndClose, path, {}};
    if (info.exists())
        return {FolderAction::Message, path, typed + LoadStringId(kStringNotAFolder)};
    return {FolderAction::AskCreate, path, typed + LoadStringId(kStringAskCreateMissingFolder)};
}

FolderAction ResolveEnter(const QString& typed, const QString& currentFolder)
{
    const QString t = WithoutTrailingSlash(typed);
    const QString path = AbsoluteFolderPath(t, currentFolder);
    if (t.isEmpty() || t == u"/") return {FolderAction::Navigate, path, {}};
    const QFileInfo info(path);
    if (info.isDir()) return {FolderAction::Navigate, path, {}};
    if (info.exists()) return {};  // a file: there is no folder to show
    return {FolderAction::AskCreate, path, t + LoadStringId(kStringAskCreateMissingFolder)};
}

FolderAction ResolveTyped(const QString& typed, const QString& currentFolder)
{
    if (typed == u"/") return {FolderAction::Navigate, QStringLiteral("/"), {}};
    if (!typed.endsWith(u'/')) return {};
    const QString path = AbsoluteFolderPath(typed, currentFolder);
    if (!QFileInfo(path).isDir()) return {};
    return {FolderAction::Navigate, path, {}};
}

bool CreateFolderPath(const QString& path)
{
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

MountKind ClassifyMount(const QByteArray& fileSystemType, const QString& mountRoot)
{
    static const QByteArrayList network = {"nfs",   "nfs4",       "cifs",        "smb3",
                                           "smbfs", "afs",        "ceph",        "glusterfs",
                                           "9p",    "fuse.sshfs", "fuse.davfs2", "davfs"};
    if (network.contains(fileSystemType)) return MountKind::Network;
    if (fileSystemType == "iso9660" || fileSystemType == "udf") return MountKind::ReadOnlyDisc;
    if (mountRoot.startsWith(u"/media/") || mountRoot.startsWith(u"/run/media/"))
        return MountKind::Removable;
    return MountKind::Fixed;
}

MountKind MountKindOf(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && existing != u"/") {
        existing = QFileInfo(existing).path();
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid()) return MountKind::Fixed;
    return ClassifyMount(storage.fileSystemType(), storage.rootPath());
}

QString CreateFailureMessage(MountKind kind, bool fromEnterKey)
{
    switch (kind) {
        case MountKind::Removable:
            return QStringLiteral(
                "You cannot create this folder.\nThe medium may be write-protected.");
        case MountKind::Network:
            return QStringLiteral(
                "You do not have permission to create\nthis folder on the network.");
        case MountKind::ReadOnlyDisc:
            return QStringLiteral(
                "You cannot create this folder\nas the CD ROM medium is read-only.");
        case MountKind::Fixed:
            break;
    }
    return fromEnterKey ? QStringLiteral(
                              "You do not have permission or\notherwise cannot create this folder.")
                        : QStringLiteral("You do not have permission\nto create this folder.");
}

std::optional<FolderCompletion> CompleteFolderName(const QString& typed,
                                                   const QString& currentFolder)
{
    if (typed.isEmpty() || typed.endsWith(u'/')) return std::nullopt;
    const qsizetype cut = typed.lastIndexOf(u'/');
    const QString head = typed.left(cut + 1);  // "" or up to and with the last '/'
    const QString prefix = typed.mid(cut + 1);
    const QDir folder(AbsoluteFolderPath(head, currentFolder));
    if (prefix == u"." || prefix == u"..") return std::nullopt;
    // Compared here rather than through a name filter, so that '*', '?' or '[' typed in a name
    // stand for themselves.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString onlyFolder;
    int folders = 0;
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().startsWith(prefix)) continue;
        if (entry.isDir()) {
            ++folders;
            onlyFolder = entry.fileName();
        }
    }
    if (folders != 1 || onlyFolder == prefix) return std::nullopt;
    const QString rest = onlyFolder.mid(prefix.size());
    return FolderCompletion{typed + rest, static_cast<int>(typed.size()),
                            static_cast<int>(rest.size())};
}

std::vector<std::pair<QString, QString>> FolderPickerFileTypes(const QString& callerFilter)
{
    const QString filter =
        callerFilter.isEmpty() ? QStringLiteral("All Files (*.*)|*.*||") : callerFilter;
    std::vector<std::pair<QString, QString>> types{{QStringLiteral("Show Folders Only"), "."}};
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;  // "||" ends the list
        types.emplace_back(parts[i], parts[i + 1]);
    }
    return types;
}

QStringList NameFiltersOf(const QString& patterns)
{
    QStringList filters;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        if (trimmed == u".") continue;
        filters << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    return filters;
}
