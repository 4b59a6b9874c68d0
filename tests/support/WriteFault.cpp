// tests/support/WriteFault.cpp — see WriteFault.h.
#include "WriteFault.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Plain buffers and atomics: write may run on any thread, even before main.
char g_failPart[4096];
std::atomic<bool> g_armed{false};
std::atomic<int> g_error{0};
std::atomic<int> g_failed{0};
std::atomic<long long> g_room{0};  // bytes the matching files still take

bool DescriptorPathContains(int fd, const char* part)
{
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so one byte of the buffer is held back for it.
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    return std::strstr(path, part) != nullptr;
}

}  // namespace

WriteFault::WriteFault(const QString& part, int error, long long room)
{
    std::snprintf(g_failPart, sizeof g_failPart, "%s", QFile::encodeName(part).constData());
    g_error = error;
    g_failed = 0;
    g_room = room;
    // Armed last, so that a write on another thread that sees the flag finds the path part, error
    // and room already set.
    g_armed = true;
}

WriteFault::~WriteFault()
{
    g_armed = false;
}

int WriteFault::Failed() const
{
    return g_failed;
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (g_armed && size > 0 && DescriptorPathContains(fd, g_failPart)) {
        const long long room = g_room.load();
        if (room <= 0) {
            ++g_failed;
            errno = g_error;
            return -1;
        }
        // With room 10, a write of 16 bytes puts 10 and returns 10; the caller's next write, for
        // the other 6, finds room 0 and fails.
        size = std::min<size_t>(size, size_t(room));
        const auto put = ssize_t(::syscall(SYS_write, fd, data, size));
        // A write the system itself fails returns -1 and uses up no room.
        if (put > 0) g_room -= put;
        return put;
    }
    // The system call is made directly, because calling write() here would come back into this
    // function.
    return ::syscall(SYS_write, fd, data, size);
}
