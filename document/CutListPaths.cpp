// document/CutListPaths.cpp — see CutListPaths.h.
#include "CutListPaths.h"

#include "engine/OpenWaveRegistry.h"

#include <QDir>
#include <QFileInfo>

QString CutListCanonical(const QString& path)
{
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool CutListSameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && CutListCanonical(a) == CutListCanonical(b);
}

bool CutListInFolder(const QString& file, const QString& folder)
{
    if (file.isEmpty() || folder.isEmpty()) return false;
    const QString parent = CutListCanonical(QFileInfo(CutListCanonical(file)).absolutePath());
    return parent == CutListCanonical(folder);
}

bool CutListInUse(const QString& file)
{
    return IsWaveOpenElsewhere(nullptr, file);
}

QString CutListFileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}
