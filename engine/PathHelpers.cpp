// engine/PathHelpers.cpp — text operations on '/' paths.
#include "PathHelpers.h"

#include "ShellServices.h"

#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Cuts paths apart at their last '/' and last dot. The title, extension and folder functions build
// on the same few helpers, so the rules for the root and for dots in folder names are kept in one
// place. Only the last function asks the file system.
constexpr QChar kSep = u'/';

// Index of the last dot in the path's last component, or -1.
qsizetype LastDotInName(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // In "/a.b/c" the dot at 2 lies before the '/' at 4, so the name has none; with neither
    // present, -1 > -1 is false and gives -1 too.
    return dot > path.lastIndexOf(kSep) ? dot : -1;
}

}  // namespace

QString StripTrailingBackslash(const QString& path)
{
    if (path.size() > 1 && path.endsWith(kSep)) return path.chopped(1);
    return path;
}

QString CollapseDoubleBackslashes(const QString& path)
{
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    QString result = path;
    return result.replace(runs, QStringLiteral("/"));
}

QString JoinPath(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name, since adding '/' would make it absolute.
    if (folder.isEmpty() || folder.endsWith(kSep)) return folder + name;
    return folder + kSep + name;
}

QString LastPathComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(kSep) + 1);
}

QString FileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(kSep);
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString ParentFolderOf(const QString& path)
{
    const QString stripped = StripTrailingBackslash(path);
    const qsizetype slash = stripped.lastIndexOf(kSep);
    if (slash < 0) return stripped;
    // For "/a" the slash is at 0 and left(0) would be empty, so the root is returned.
    return slash == 0 ? QString(kSep) : stripped.left(slash);
}

QString UpperFolderOf(const QString& path)
{
    return ParentFolderOf(path);
}

QString LastFolderOf(const QString& path)
{
    const QString stripped = StripTrailingBackslash(path);
    // Without this, the text after the '/' of the root would be empty.
    if (stripped == kSep) return stripped;
    return stripped.mid(stripped.lastIndexOf(kSep) + 1);
}

QString FileTitleOf(const QString& path)
{
    return StripExtension(LastPathComponent(path));
}

QString FileExtensionOf(const QString& name)
{
    const qsizetype dot = LastDotInName(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString StripExtension(const QString& name)
{
    const qsizetype dot = LastDotInName(name);
    // A leading dot counts: ".wav" gives an empty text.
    return dot < 0 ? name : name.left(dot);
}

QString AbsoluteFilePath(const QString& path)
{
    return AbsoluteCleanPath(path);
}

QString RestoreLastFolder(const QString& path)
{
    const QString source = path.isEmpty() ? settings::kLastPath.Read() : path;
    // Past this check a '/' is certain to be found below: "/a/b.wav" is cut to "/a/", then "/a".
    if (!source.startsWith(kSep)) return QString();
    // The folder part: everything up to the last '/', which the root keeps.
    const QString folder = StripTrailingBackslash(source.left(source.lastIndexOf(kSep) + 1));
    return QFileInfo(folder).isDir() ? folder : QString();
}
