// platform/profile/SettingsFile.h — reading the settings file and replacing it by a new text. A
// replacement goes through a work copy beside the file (".<name>.wavor-work-<pid>-<n>.ini"),
// written with every write checked, synced, then renamed over the file, and the folder synced:
// the file under the name is always either the old one, whole, or the new one, whole and on
// the disk. When the name is a symbolic link to an existing file, that file is replaced and the
// link kept. Callers serialise the calls (the settings store's lock).
#pragma once
#include <QByteArray>
#include <QString>

#include <sys/types.h>

// What identifies one version of the file: a changed stamp means someone replaced or edited it.
struct SettingsFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    long long changed = 0;   // nanoseconds (status change)
    bool operator==(const SettingsFileStamp&) const = default;
};

// The stamp of the file a path names (a link followed); exists false when there is none.
SettingsFileStamp StampOfSettingsFile(const QString& path);

// Reads the whole file (a link followed) into `bytes`, as much as it holds, and its stamp. A
// missing file reads as empty. 0, or the system's reason (EINVAL: no regular file).
int ReadSettingsFile(const QString& path, QByteArray& bytes, SettingsFileStamp& stamp);

// Replaces the file by `bytes` as above (making its folder when missing) and gives the new
// file's stamp. 0 when the new file is in place and on the disk; otherwise the system's reason,
// the old file as it was and no work copy left.
int ReplaceSettingsFile(const QString& path, const QByteArray& bytes, SettingsFileStamp& stamp);

// For tests: the call that writes the work copy, in place of ::write (which a fault-injecting
// stand-in may fail as a full disk does, after taking part of the bytes). Null restores
// ::write. Returns the previous one.
using SettingsFileWriteCall = ssize_t (*)(int fd, const void* data, size_t size);
SettingsFileWriteCall SetSettingsFileWriteCall(SettingsFileWriteCall call);
