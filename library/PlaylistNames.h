// library/PlaylistNames.h — the library's playlists by name: the names its playlist folder holds
// (the files "*.xml", in name order, as the library tree lists them), a free name for a new
// playlist, and renaming a playlist together with the name stored inside its file.
// Names are compared ignoring case, as the tree compares them: "Mix" and "mix" would look alike.
#pragma once
#include <QString>
#include <QStringList>

class CXMLPlayList;

// The names of the playlists in the playlist folder of `playlist`'s library folder.
QStringList PlaylistNamesIn(const CXMLPlayList& playlist);

// `wanted` when no playlist has that name; else the next free numbered name as MakeUniqueFileName
// numbers files ("Mix" -> "Mix1", "Mix7" -> "Mix8"); empty when no name is free or `wanted` is
// refused as a name.
QString FreePlaylistName(const CXMLPlayList& playlist, const QString& wanted);

// CXMLPlayList::Rename in `libraryFolder`, then the renamed file's "Name" element rewritten to the
// new name (a file that does not load as a playlist keeps its bytes). Non-zero when renamed.
int RenamePlaylistFile(const QString& libraryFolder, const QString& oldName,
                       const QString& newName);
