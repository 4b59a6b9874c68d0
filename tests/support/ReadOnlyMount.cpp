// tests/support/ReadOnlyMount.cpp — see ReadOnlyMount.h.
#include "ReadOnlyMount.h"

#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kUnsupported = 77;
constexpr int kFillFailed = 78;

bool WriteProcFile(const char* path, const QByteArray& text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// As root a mount space alone will do; otherwise this user's own root of a user space.
bool OwnMountSpace(uid_t uid, gid_t gid)
{
    if (uid == 0) return ::unshare(CLONE_NEWNS) == 0;
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
}

}  // namespace

ReadOnlyMountResult RunOnReadOnlyFolder(const QString& folder, const std::function<bool()>& fill,
                                        const std::function<bool()>& check)
{
    const QByteArray mountPoint = QFile::encodeName(folder);
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!OwnMountSpace(uid, gid) ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", mountPoint.constData(), "tmpfs", 0, nullptr) != 0)
            ::_exit(kUnsupported);
        if (!fill() ||
            ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(kFillFailed);
        ::_exit(check() ? 0 : 1);
    }
    int status = -1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return ReadOnlyMountResult::Failed;
    if (WEXITSTATUS(status) == kUnsupported) return ReadOnlyMountResult::Unsupported;
    return WEXITSTATUS(status) == 0 ? ReadOnlyMountResult::Held : ReadOnlyMountResult::Failed;
}
