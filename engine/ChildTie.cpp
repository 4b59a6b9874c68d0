// engine/ChildTie.cpp — see ChildTie.h.
#include "ChildTie.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void EndWithThisProgram(QProcess& process)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: system calls only.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the request: nobody would send the signal then.
        if (::getppid() != parent) ::_exit(127);
    });
}
