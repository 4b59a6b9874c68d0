// engine/PathHelpers.h — text operations on '/' paths, and restoring the last used folder.
// The functions only look at the text (no file system access) except RestoreLastFolder.
// The root folder keeps its separator: it is "/" wherever a stripped folder would be empty.
#pragma once
#include <QString>

// The path without one trailing '/' ("/" stays "/").
QString StripTrailingBackslash(const QString& path);
// Every run of '/' reduced to one, a leading run too.
QString CollapseDoubleBackslashes(const QString& path);
// folder + '/' (only when the folder is not empty and does not end with one) + name.
QString JoinPath(const QString& folder, const QString& name);
// The text after the last '/'; the whole text when there is none.
QString LastPathComponent(const QString& path);
// The text after the last '/'; empty when there is none.
QString FileNameOf(const QString& path);
// Drops one trailing '/', then the text before the last '/' ("/" for a folder in the root);
// a text without '/' comes back unchanged, less the dropped '/'. "/a/b/" -> "/a", "/" -> "/".
QString ParentFolderOf(const QString& path);
// The same as ParentFolderOf.
QString UpperFolderOf(const QString& path);
// Drops one trailing '/', then the text after the last '/'; a text without '/' comes back
// unchanged, less the dropped '/'. "/a/b/" -> "b", "/" -> "/".
QString LastFolderOf(const QString& path);
// LastPathComponent cut before its last dot (unchanged when it has none).
QString FileTitleOf(const QString& path);
// The text after the last dot of the last component; empty when it has none.
QString FileExtensionOf(const QString& name);
// The text before the last dot of the last component; the whole text when it has none.
QString StripExtension(const QString& name);
// The absolute, clean form of a path, as two names of one file are compared.
QString AbsoluteFilePath(const QString& path);

// The folder a file dialog starts in: the folder part of an absolute path, the text up to its
// last '/' ("/" for a file in the root); a path ending in '/' names the folder itself. Without
// a path, the setting "LastPath" of section "Wavor" is used. Empty for an empty or relative
// path and for a folder that does not exist. The process's current folder is never changed:
// every path is absolute where it enters.
QString RestoreLastFolder(const QString& path = QString());
