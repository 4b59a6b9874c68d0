// platform/riff/AbsolutePath.cpp — see AbsolutePath.h.
#include "AbsolutePath.h"

#include <QDir>

QString AbsoluteCleanPath(const QString& path)
{
    return AbsoluteCleanPathIn(QString(), path);
}

QString AbsoluteCleanPathIn(const QString& folder, const QString& name)
{
    if (name.isEmpty()) return name;
    if (name.startsWith(u'/')) return QDir::cleanPath(name);
    // An empty folder leaves a doubled slash that cleanPath removes: in /home, "a/../b.wav"
    // becomes "/home//a/../b.wav" and then "/home/b.wav".
    const QString base = folder.startsWith(u'/') ? folder : QDir::currentPath() + u'/' + folder;
    return QDir::cleanPath(base + u'/' + name);
}
