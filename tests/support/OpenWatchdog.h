// tests/support/OpenWatchdog.h — runs a reader of outside files where it cannot hang the test:
// in a child process that is killed when it outlives a deadline. The files handed to it are
// the ones that hold a careless reader: a named pipe with no writer (open() waits for one), a
// link to /dev/zero (a read never ends) and a link to nothing.
#pragma once
#include <QString>

#include <functional>
#include <ostream>
#include <vector>

// How a reader ran in its child process.
enum class WatchedRun {
    Refused,   // it returned false
    Accepted,  // it returned true
    Crashed,   // it ended by a signal or an exit of its own
    Blocked,   // it was still running at the deadline and was killed
};
const char* WatchedRunName(WatchedRun run);
void PrintTo(WatchedRun run, std::ostream* out);  // for the test's messages

// Runs read() in a forked child (the child ends with _exit, never returning into the test) and
// waits at most deadlineSeconds for it. Only for a reader that needs no other thread.
WatchedRun RunWatched(const std::function<bool()>& read, int deadlineSeconds = 30);

// A file no reader may wait on or read without end, named "<stem>.<extension>" in a folder of
// its own under `folder`.
struct HostileFile {
    const char* kind;  // "named pipe", "link to /dev/zero", "dangling link"
    QString path;
};
// The three hostile files for one extension; fails the test when one cannot be made.
std::vector<HostileFile> MakeHostileFiles(const QString& folder, const QString& stem,
                                          const QString& extension);
