// tests/support/KillAtRename.h — a kill at the moment that matters, in a child process whose
// leftovers the test then looks at. The test program's own rename() stands in for the C
// library's for every caller in the program (Qt's too): once a process has named a path here,
// a rename onto that path kills the process with SIGKILL instead of renaming (the moment a
// finished file would take its name). Every other rename goes to the system as it is.
#pragma once
#include <QString>

#include <functional>

// Forks; the child runs `work` and ends with _exit(1) if nothing killed it. True when the child
// ended by SIGKILL.
bool KilledInChild(const std::function<void()>& work);
// The same, the child killed as it would rename a file onto `path`: exactly as the program
// passes it to rename (work files: absolute and clean).
bool KilledRenamingOnto(const QString& path, const std::function<void()>& work);
