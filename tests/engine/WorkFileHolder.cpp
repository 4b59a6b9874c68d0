// tests/engine/WorkFileHolder.cpp — a process that starts an edit of the file named by its
// argument (the work copy beside it is made) and then stays in the middle of it: it prints
// the work copy's path and waits until it is killed. The work-file tests kill it with SIGKILL
// to see what a crash during an edit leaves behind.
#include "engine/WaveEditWork.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    WaveEditWork edit(QFile::decodeName(argv[1]));
    if (!edit.Prepare()) return 1;
    std::printf("%s\n", QFile::encodeName(edit.Path()).constData());
    std::fflush(stdout);
    for (;;) ::pause();
}
