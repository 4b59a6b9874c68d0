// document/CutListPaths.h — path questions of the fast-edit cut list: whether two names are one
// file (canonically, links resolved), whether a file lies in a folder, whether a buffer of
// this process reads it, and the last component of a path.
#pragma once
#include <QString>

// The canonical path when the file exists, else the clean absolute path.
QString CutListCanonical(const QString& path);
bool CutListSameFile(const QString& a, const QString& b);
bool CutListInFolder(const QString& file, const QString& folder);
bool CutListInUse(const QString& file);
QString CutListFileName(const QString& path);
