// tests/support/KillAtRename.cpp — see KillAtRename.h.
#include "KillAtRename.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char g_killAt[4096];  // a plain buffer: rename may run anywhere, even before main

}  // namespace

bool KilledInChild(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        work();
        ::_exit(1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool KilledRenamingOnto(const QString& path, const std::function<void()>& work)
{
    return KilledInChild([&] {
        const QByteArray native = QFile::encodeName(path);
        std::snprintf(g_killAt, sizeof g_killAt, "%s", native.constData());
        work();
    });
}

extern "C" int rename(const char* from, const char* to)
{
    if (g_killAt[0] != '\0' && std::strcmp(to, g_killAt) == 0) ::kill(::getpid(), SIGKILL);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
