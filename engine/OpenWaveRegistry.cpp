// engine/OpenWaveRegistry.cpp — a mutex-guarded map from owner to canonical path.
#include "OpenWaveRegistry.h"

#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

// Holds one canonical path per owner, so registering an owner again replaces its path, and a
// lookup compares those strings under the mutex.
std::mutex g_mutex;
std::map<const void*, QString>& OpenFiles()
{
    static std::map<const void*, QString> files;
    return files;
}

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Qt gives an empty canonical path for a file that does not exist.
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

}  // namespace

void RegisterOpenWave(const void* owner, const QString& path)
{
    // Resolved before locking, so file system access does not hold up other threads.
    const QString canonical = Canonical(path);
    std::lock_guard lock(g_mutex);
    OpenFiles()[owner] = canonical;
}

void UnregisterOpenWave(const void* owner)
{
    std::lock_guard lock(g_mutex);
    OpenFiles().erase(owner);
}

bool IsWaveOpenElsewhere(const void* owner, const QString& path)
{
    const QString canonical = Canonical(path);
    std::lock_guard lock(g_mutex);
    for (const auto& [who, file] : OpenFiles())
        if (who != owner && file == canonical) return true;
    return false;
}
