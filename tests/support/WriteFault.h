// tests/support/WriteFault.h — a disk that fills for one kind of file only (room for a large
// render, none for the small session file written after it): while a WriteFault lives, writes
// into files whose paths contain `part` take `room` bytes between them (the write that reaches
// it is short, as the system's), and then every such write() fails with `error` (ENOSPC, as a
// full disk fails it) and writes nothing. The test program's own write() stands in for the C
// library's for every caller in the program (libraries such as libburn included); any other
// write goes to the system as it is.
#pragma once
#include <QString>

#include <cerrno>

class WriteFault {
public:
    explicit WriteFault(const QString& part, int error = ENOSPC, long long room = 0);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    int Failed() const;  // the writes failed so far
};
