// tests/support/OpenWatchdog.cpp — see OpenWatchdog.h.
#include "OpenWatchdog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <ctime>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRefusedCode = 10, kAcceptedCode = 11;

// Waits for the child until the deadline; true when it ended (status filled).
bool WaitUntilEnded(pid_t child, int deadlineSeconds, int& status)
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0) return false;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= deadlineSeconds) return false;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace

const char* WatchedRunName(WatchedRun run)
{
    switch (run) {
        case WatchedRun::Refused:
            return "refused";
        case WatchedRun::Accepted:
            return "accepted";
        case WatchedRun::Crashed:
            return "crashed";
        case WatchedRun::Blocked:
            return "blocked";
    }
    return "?";
}

void PrintTo(WatchedRun run, std::ostream* out)
{
    *out << WatchedRunName(run);
}

WatchedRun RunWatched(const std::function<bool()>& read, int deadlineSeconds)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return WatchedRun::Crashed;
    }
    if (child == 0) ::_exit(read() ? kAcceptedCode : kRefusedCode);
    int status = 0;
    if (!WaitUntilEnded(child, deadlineSeconds, status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return WatchedRun::Blocked;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRefusedCode) return WatchedRun::Refused;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kAcceptedCode) return WatchedRun::Accepted;
    return WatchedRun::Crashed;
}

std::vector<HostileFile> MakeHostileFiles(const QString& folder, const QString& stem,
                                          const QString& extension)
{
    const QString name = stem + QLatin1Char('.') + extension;
    const QString pipe = folder + QStringLiteral("/pipe/") + name;
    const QString zero = folder + QStringLiteral("/zero/") + name;
    const QString dangling = folder + QStringLiteral("/dangling/") + name;
    for (const QString& path : {pipe, zero, dangling})
        EXPECT_TRUE(QDir().mkpath(path.section(QLatin1Char('/'), 0, -2)));
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << qPrintable(pipe);
    EXPECT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0) << qPrintable(zero);
    EXPECT_EQ(::symlink("nowhere.missing", QFile::encodeName(dangling).constData()), 0)
        << qPrintable(dangling);
    return {{"named pipe", pipe}, {"link to /dev/zero", zero}, {"dangling link", dangling}};
}
