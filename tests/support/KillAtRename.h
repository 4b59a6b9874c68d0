// tests/support/KillAtRename.h — a kill at the moment a finished file would take its name. The
// test program's own rename() stands in for the C library's for every caller in the program
// (Qt's too); once a process has named a path here, a rename onto that path kills the process
// with SIGKILL instead of renaming. Meant for a forked child whose leftovers the test then
// looks at; every other rename goes to the system as it is.
#pragma once
#include <QString>

#include <functional>

// `path` exactly as the program passes it to rename (work files: absolute and clean).
void KillAtRenameTo(const QString& path);

// Forks; the child runs `work` and ends with _exit(1) if it was not killed. Returns the
// child's wait status (-1 when no child could be made).
int StatusOfChild(const std::function<void()>& work);
