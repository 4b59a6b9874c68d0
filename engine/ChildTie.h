// engine/ChildTie.h — a program started for a job of this program's own (an encoder writing a
// work file nobody else will use) ends when this program ends, killed or not: the child asks
// the kernel for SIGKILL at its parent's death before it runs the program. The signal follows
// the thread that started the child, so the program is started from the GUI thread, which lives
// as long as the process.
#pragma once

class QProcess;

// Set before QProcess::start. A child whose parent has already gone when it asks exits (127)
// without running the program.
void EndWithThisProgram(QProcess& process);
