// bench/ProcessTimer.cpp — process_timer: runs one command as a whole process and appends its
// times to a file, as bench/compare_common.sh's `timed` does for every command of a comparison:
// one line "WALL USER SYS" in seconds (the process and the children it waited for, from wait4),
// to the microsecond. GNU time's -f '%e %U %S' gives the same figures cut down to 10 ms steps,
// which loses up to 20 ms of every short process: half the CPU time of a loop of 50 short sox
// runs, and all of a start-up of a few milliseconds. A command that fails (non-zero exit, a
// signal, or one that cannot be started) appends "failed: ..." instead, and process_timer exits
// with its status (128 + the signal's number).
//   process_timer TIMEFILE CMD [ARG...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kCannotRun = 127;  // the shell's status for a command that cannot be started

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
}

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string CommandLine(char** argv)
{
    std::string line;
    for (char** a = argv; *a; ++a) (line += line.empty() ? "" : " ") += *a;
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: process_timer TIMEFILE CMD [ARG...]\n", stderr);
        return 2;
    }
    FILE* out = std::fopen(argv[1], "ae");  // "e": not left open in the command
    if (!out) {
        std::fprintf(stderr, "process_timer: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "process_timer: cannot fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "process_timer: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(kCannotRun);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "process_timer: wait failed: %s\n", std::strerror(errno));
            return 2;
        }
    }
    const double wall = Now() - start;
    int result = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::fprintf(out, "%.6f %.6f %.6f\n", wall, Seconds(usage.ru_utime),
                     Seconds(usage.ru_stime));
    } else if (WIFEXITED(status)) {
        result = WEXITSTATUS(status);
        std::fprintf(out, "failed: exit %d: %s\n", result, CommandLine(argv + 2).c_str());
    } else {
        result = 128 + WTERMSIG(status);
        std::fprintf(out, "failed: signal %d (%s): %s\n", WTERMSIG(status),
                     strsignal(WTERMSIG(status)), CommandLine(argv + 2).c_str());
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "process_timer: cannot write %s\n", argv[1]);
        return 2;
    }
    return result;
}
